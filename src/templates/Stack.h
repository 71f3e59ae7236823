// Stack: a singly linked stack of values (push at the front); pop and top on an empty stack
// warn and give a default value. Used for the open environments and text styles of a report.
#pragma once

#include "bt/Errors.h"

template <class T> class Stack {
public:
  Stack() = default;
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
  ~Stack();

  void push(const T& value);
  // The front value, taken off; T() after the warning when the stack is empty.
  T pop();
  // The front value; T() after the warning when the stack is empty.
  T top() const;
  bool empty() const { return head_ == nullptr; }
  int size() const { return size_; }

private:
  struct Node {
    T value;
    Node* next;
  };
  Node* head_ = nullptr;
  int size_ = 0;
};
