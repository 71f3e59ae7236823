/*
 * Stores, prints and parses one numbered point with two or three coordinates. Parsing goes through
 * one private reader that collects everything in locals and changes the node only after the
 * closing bracket has been found. ncoor decides whether z counts, in printing as in reading.
 */
#include "prep/SupElNode.h"

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "bt/bt1/NumberText.h"

// Copy construction works but assignment stops with a fatal error, so code that takes over another
// node's values has to copy the fields one by one.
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

// z keeps its earlier value here; only ncoor says that it no longer belongs to the point.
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

bool SupElNode::read(Is& is, const char* where, const char* what) {
  text_scan::TextReader text(is, where, what, "the node is not changed");
  int no = 0;
  std::vector<double> v;
  text.accept('+');
  if (!text.expect('[', "to open the node [n(x y)]") || !text.whole(no, "the node number") ||
      !text.expect('(', aform("after node number %d", no).c_str()))
    return false;
  while (!text.accept(')')) {
    // Reached only when no ')' follows, so a fourth entry is refused before it is parsed.
    if (v.size() == 3)
      return text.refuse(
          aform("node %d has more than 3 coordinates, found %s", no, text.found().c_str()).c_str());
    double c = 0;
    if (!text.real(c, aform("coordinate %zu of node %d", v.size() + 1, no).c_str()))
      return false;
    v.push_back(c);
  }
  if (v.size() < 2)
    return text.refuse(
        aform("node %d has %zu coordinate%s, not 2 or 3", no, v.size(), v.size() == 1 ? "" : "s")
            .c_str());
  if (!text.expect(']', aform("to close node %d", no).c_str()))
    return false;
  // Nothing can fail from here on. "[7(1.5 2)]" gives number 7, ncoor 2 and z = 0.
  number = no;
  ncoor = static_cast<int>(v.size());
  x = v[0];
  y = v[1];
  z = ncoor == 3 ? v[2] : 0.0;
  return true;
}

bool SupElNode::scanEntry(const char* entry, const char* where) {
  Is is(new Is_String(String(entry)));
  // A temporary is needed because text after the node is noticed only once the node has been read:
  // "[7(1 2)] x" must fail and leave this node alone.
  SupElNode read_;
  if (!read_.read(is, where, "the node entry") ||
      !text_scan::TextReader(is, where, "the node entry", "the node is not changed")
           .end("the node"))
    return false;
  number = read_.number;
  ncoor = read_.ncoor;
  x = read_.x;
  y = read_.y;
  z = read_.z;
  return true;
}

void SupElNode::scan(Is is) {
  // The result is dropped, so a caller learns of a failure only through the report.
  read(is, "SupElNode::scan", "the node text");
}

Os& operator<<(Os& os, const SupElNode& n) {
  n.print(os);
  return os;
}

Is& operator>>(Is& is, SupElNode& n) {
  n.scan(is);
  return is;
}
