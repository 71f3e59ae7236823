// Member bodies of Stack.
#pragma once

#include "templates/Stack.h"

template <class T> Stack<T>::~Stack() {
  while (head_) {
    // The link is read before its node is freed.
    Node* next = head_->next;
    delete head_;
    head_ = next;
  }
}

template <class T> void Stack<T>::push(const T& value) {
  // The old head becomes the new node's link; head_ changes only once the node is built.
  head_ = new Node{value, head_};
  ++size_;
}

template <class T> T Stack<T>::pop() {
  if (!head_) {
    warningFP("Stack(Type)::pop ", "Stack is empty, nothing to pop");
    return T();
  }
  Node* node = head_;
  head_ = node->next;
  --size_;
  // Copied out before the delete, which destroys the value with its node.
  T value = node->value;
  delete node;
  return value;
}

template <class T> T Stack<T>::top() const {
  if (!head_) {
    warningFP("Stack(Type)::top ", "Stack is empty, nothing on top");
    return T();
  }
  return head_->value;
}
