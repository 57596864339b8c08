#pragma once
// Starting the other program (WinExec / CreateProcess with a show mode).
//
// The program runs detached with an argument list (no command line to quote or split),
// the caller's working folder and environment. "Minimised" travels as the environment
// variable QX_START_MINIMIZED=1, not as an argument: the programs number their arguments
// (the index names the shared block of a forwarded path) and forward them to a running
// instance, so an extra argument would shift the numbers and be forwarded as well. Like
// the show mode of a Windows start, the hint is meant for the started program's first
// window only: the program takes it (TakeStartMinimizedHint) and it is gone for programs
// started from there.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* kStartMinimizedVariable = "QX_START_MINIMIZED";

enum class ShowMode { Normal, Minimized };

// The executable `name` in the folder of the running program ("Quellix" beside
// "Vuvorov"). Needs the QCoreApplication; falls back to /proc/self/exe's folder.
std::filesystem::path ProgramBeside(std::string_view name);

// Starts `program` with `arguments` (native strings, UTF-8 on Linux), shown as `mode`
// says. True when the program was started; the reason of a failure goes to the Qt
// warning log.
bool StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  ShowMode mode);

// In the started program: true when its starter asked for a minimised start. Clears the
// hint from the environment, so it is not passed on.
bool TakeStartMinimizedHint();

}  // namespace platform
