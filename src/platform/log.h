// The game's log, "quillmere.log" in the program's folder, and the fatal report.
// Every writer opens the file for appending, writes one line and closes it again; a line that
// cannot be written is dropped. No time stamps, no levels.
#pragma once

/// Appends `text` and a newline to "quillmere.log". Main thread (any thread is safe, lines may interleave).
void LogLine(const char* text);
/// Hands every later log line to `echo` as well (nullptr: the file only). The headless runner
/// puts the game's log lines into its trace this way.
void SetLogEcho(void (*echo)(const char* line));
/// Whether log lines go to the file at all (on until turned off). The fuzz targets turn it off:
/// the lines their inputs cause would pile up in whatever folder they were started from.
void SetLogFileEnabled(bool enabled);
/// printf-style LogLine. Lines longer than 4 KiB are written whole.
void LogLinef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// The fatal report for unrecoverable failures: logs `logText`, shows `boxText` (or `logText`
/// when null) in a message box titled "Quillmere" with one OK button, exits with code 1. Only
/// the game shows the box (`SetFatalReportBox`); any other program using these libraries (the
/// tools, the tests) prints `logText` on standard error instead, so nothing waits for a click.
[[noreturn]] void FatalReport(const char* logText, const char* boxText = nullptr);
/// Whether the fatal report shows its message box; off until the game's entry turns it on.
void SetFatalReportBox(bool show);
/// The log file's name, relative to the current directory (the program's folder).
inline constexpr const char* cLogFileName = "quillmere.log";
