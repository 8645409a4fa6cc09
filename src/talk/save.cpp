// The save file, its backup and the ending markers.
#include "talk/talk.h"

std::string SaveFilePath() { return {}; }
uint64_t InspectSaveFile(const std::string& path, bool record) { return 0; }
uint64_t QuerySaveStatus() { return 0; }
bool LoadSaveFile() { return false; }
void WriteSaveFile() {}
std::string EndingMarkerPath(int32_t ending) { return {}; }
int32_t ReadEndingMarker(uint32_t ending) { return 0; }
void RecordEnding(std::string_view name, int32_t night) {}
