#include "prep/SupElNode.h"

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/bt1/NumberText.h"
#include "prep/SupElText.h"

SupElNode& SupElNode::operator=(const SupElNode&) {
  fatalerrorFP("SupElNode::operator=", "Not impl.");
  return *this;
}

void SupElNode::put(int no, double x_, double y_, double z_) {
  number = no;
  ncoor = 3;
  x = x_;
  y = y_;
  z = z_;
}

void SupElNode::put(int no, double x_, double y_) {
  number = no;
  ncoor = 2;
  x = x_;
  y = y_;
}

void SupElNode::get(int& no, double& x_, double& y_) const {
  no = number;
  x_ = x;
  y_ = y;
}

void SupElNode::get(int& no, double& x_, double& y_, double& z_) const {
  get(no, x_, y_);
  z_ = z;
}

void SupElNode::print(Os os) const {
  // Each coordinate in the stream's real format, or exactly when that format would change it.
  const String format = os->getRealFormat();
  const auto put = [&](double v) { os << qv_detail::exactRealText(format.c_str(), v).c_str(); };
  os << "[" << number << "(";
  put(x);
  os << " ";
  put(y);
  if (ncoor == 3) {
    os << " ";
    put(z);
  }
  os << ")]";
  os->flush();
}

bool SupElNode::scanEntry(const char* entry, const char* where) {
  std::vector<double> v;
  int no = 0;
  if (!supel_text::parseEntry(entry, where, no, v))
    return false;
  number = no;
  ncoor = static_cast<int>(v.size());
  if (ncoor > 3) {
    errorFP(where, "Node %d has %d>3 coordinates!", number, ncoor);
    ncoor = 2;
  }
  x = v.size() > 0 ? v[0] : 0.0;
  y = v.size() > 1 ? v[1] : 0.0;
  z = v.size() == 3 ? v[2] : 0.0;
  return true;
}

void SupElNode::scan(Is is) {
  std::string skipped, entry;
  supel_text::readThrough(is, '[', skipped);
  supel_text::readThrough(is, ']', entry);
  if (!scanEntry(("[" + entry + "]").c_str(), "SupElNode::scan"))
    errorFP("SupElNode::scan", "\"[%s]\" is no node text [n(x y)]", entry.c_str());
}

Os& operator<<(Os& os, const SupElNode& n) {
  n.print(os);
  return os;
}

Is& operator>>(Is& is, SupElNode& n) {
  n.scan(is);
  return is;
}
