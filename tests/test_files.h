// File helpers shared by the test programs.
#pragma once

#include <filesystem>
#include <system_error>

// Puts one of the program's generated folders (assets, shaders, music) into a test's own folder:
// a symbolic link where the system makes one, else a copy (Windows without the privilege to
// link, and Wine, have no folder links).
inline void LinkOrCopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::create_directory_symlink(from, to, ec);
  if (ec) std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}
