/*
 * Cuts one delimited line into pieces and turns a piece into an int or a String for the sets' scan
 * methods. scanDelimitedLine hands the pieces to a callback in line order; SetDistinct::scan calls
 * readSetPiece on them, where false means the piece adds nothing. The set bodies are instantiated
 * at the end.
 */
#include "bt/Sets.templates.h"

#include "bt/bt1/Is_String.h"

#include "templates/VecSimple.templates.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

Is pieceStream(const String& piece) {
  return Is(new Is_String(piece));
}

void scanDelimitedLine(Is is, char start, char separator, char end, const PieceTaker& take) {
  if (start != '\0')
    is->ignore(start);
  is->eat(" ");
  String rest;
  is->getline(rest, end);
  if (rest.size() == 0)
    return;
  // Empty pieces between separators are handed on: with ';', "a;;b" gives "a", "" and "b".
  for (;;) {
    const int at = rest.search(0, separator);
    if (at < 0) {
      take(rest);
      return;
    }
    const String piece = rest.before(at);
    rest.del(0, at + 1);
    take(piece);
    if (rest.size() == 0)
      return; // a separator at the end: no empty last piece
  }
}

namespace {
// The stripped text of a piece; empty when it holds nothing but blanks.
String pieceText(const String& piece) {
  String text = piece.pureCopy();
  text.strip();
  // strip leaves one-character text alone, so a lone blank becomes empty here.
  return text == " " ? String("") : text;
}
} // namespace

bool readSetPiece(const String& piece, int& x) {
  const String text = pieceText(piece);
  if (text.size() == 0)
    return false; // an empty piece holds no value
  char* stop = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &stop, 10);
  // strtol signals overflow through errno, hence the reset above; the int limits matter where long
  // is wider, and the stop test rejects "12x".
  if (*stop != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    errorFP("SetDistinct::scan", "the entry \"%s\" is not an int; it is ignored", text.c_str());
    return false;
  }
  x = static_cast<int>(v);
  return true;
}

bool readSetPiece(const String& piece, String& x) {
  const String text = pieceText(piece);
  if (text.size() == 0)
    return false;
  Is in = pieceStream(text);
  return in->get(x);
}

template class SetDistinct<int>;
template class SetDistinct<String>;
template class SetSimplest<String>;
template class VecSimplest<SetDistinct<int>>;
template class VecSimple<SetDistinct<int>>;
