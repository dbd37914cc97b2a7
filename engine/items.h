// The built-in item commands and the vocabulary listing.  Each expects and
// leaves ScanPos at the current location's Body.
#pragma once

namespace mirvol {

void TakeItem(const char* word);
void DropItem(const char* word);
void ExamineItem(const char* word);
void ShowVocabulary();

}  // namespace mirvol
