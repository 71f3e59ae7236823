// SupElNode: one numbered point of a super-element text (a node, or an entry of the side table)
// with two or three coordinates; text form "[n(x y)]" or "[n(x y z)]".
#pragma once

#include "bt/Is.h"
#include "bt/Os.h"

class SupElNode {
public:
  explicit SupElNode(int nsd = 2) : ncoor(nsd) {}
  SupElNode(const SupElNode&) = default;
  virtual ~SupElNode() = default;
  // Assignment is not offered (a fatal error).
  SupElNode& operator=(const SupElNode&);

  void put(int no, double x, double y, double z);
  void put(int no, double x, double y);
  void get(int& no, double& x, double& y) const;
  void get(int& no, double& x, double& y, double& z) const;
  int getNo() const { return number; }
  int getNoCoor() const { return ncoor; }

  // "[n(x y)]": each coordinate in the stream's real format, or exactly when that format would
  // change it.
  virtual void print(Os os) const;
  // Reads "[n(x y)]" or "[n(x y z)]" whole after blanks (a '+' joining it to an entry before
  // may stand first): a malformed entry, or one of more than 3 coordinates, is refused at
  // "SupElNode::scan", the node as it was.
  virtual void scan(Is is);
  // The same from the text of one list entry; false after a report when it holds no node text
  // or more.
  bool scanEntry(const char* entry, const char* where);

private:
  // The entry read from text; false after its report.
  bool read(Is& is, const char* where, const char* what);
  double x = 0, y = 0, z = 0;
  int ncoor = 2;
  int number = 0;
};

Os& operator<<(Os& os, const SupElNode& n);
Is& operator>>(Is& is, SupElNode& n);
