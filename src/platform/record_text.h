// Records described by their fields (fields.h) as JSON text, in the form scene data gives them:
// for files the game writes and reads back itself in the data folder (the ghost of a best run).
// Such files hold values only; a reference to an object or a component is refused.
#pragma once

#include <string>
#include <string_view>

#include "platform/fields.h"

namespace bg {

// Fills `owner` from `text`; false with a one-line `error` ("/pointer: what was expected") when
// the text is not valid JSON, not an object of the record's fields, or refused by the record's
// Validate. On failure `owner` may be partly written: read into a fresh value.
bool RecordFromText(const RecordDesc& record, std::string_view text, void* owner,
                    std::string& error);
// One JSON object of every field, ending with a newline.
std::string RecordToText(const RecordDesc& record, const void* owner);

template <class T>
bool ReadRecordText(std::string_view text, T& value, std::string& error) {
  return RecordFromText(*TypeOf<T>().record, text, &value, error);
}
template <class T>
std::string RecordText(const T& value) {
  return RecordToText(*TypeOf<T>().record, &value);
}

}  // namespace bg
