#include "menu/MenuSystem/MenuFiles.h"

void menuDescribeFile(const String& pattern, const String& description) {
  (void)pattern;
  (void)description;
}
