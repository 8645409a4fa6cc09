// Fact-store internals shared by the script loader, the line picker and the save file; included
// only from src/talk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

/// The fact map itself, for the save writer (which sorts the keys).
const std::unordered_map<std::string, std::string>& FactMapInternal();
/// Adds a hash to the used-line set.
void MarkLineUsedInternal(uint32_t hash);
/// Removes a hash from the used-line set.
void ForgetLineUsedInternal(uint32_t hash);
