#pragma once
// Utility unit of the ordering tool: key=value string lists, separator-delimited texts,
// money rounding, the process-wide error list, grid column fitting and the reversible
// scrambling of the stored customer texts.
//
// Text is 8-bit (Windows-1252) engine text. Character positions in results and arguments
// count from 1; 0 or -1 means "not found" as each function states. Line indexes of lists
// count from 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/rounding.h"

namespace platform {
class IniFile;
}

// A list of text lines, most of them key + "=" + value (+ further "="-separated fields).
using TStringList = std::vector<std::string>;

// An index outside a list.
class EListError : public std::out_of_range {
 public:
  explicit EListError(int index);
};

// A text that should hold an integer and does not.
class EConvertError : public std::invalid_argument {
 public:
  explicit EConvertError(std::string_view text);
};

// Reads a decimal integer: leading blanks, an optional sign and digits, within 32 bits.
// Anything else raises EConvertError.
int32_t StrToInt(std::string_view text);
// The same reading without the exception: nothing where StrToInt raises.
std::optional<int32_t> TryStrToInt(std::string_view text);

// ---- Key=value lists ----------------------------------------------------------------

// Line i; an index outside the list raises EListError.
const std::string& GetListLine(const TStringList& list, int i);

// The first line from `start` (from 0 when start is -1) that begins with key directly
// followed by sep; `start` itself when none does. An empty key, and a line that is
// exactly the key with nothing after it, never match.
int FindKeyLine(const TStringList& list, std::string_view key, int start = -1, char sep = '=');

// The first line after index `after` (-1: from the first line) containing text anywhere;
// -1 when none does or when text is empty.
int FindLineContaining(const TStringList& list, std::string_view text, int after = -1);

// Field `field` of the key's line (field 1 is the key, 2 the value, ...); empty when the
// key has no line.
std::string GetListValue(const TStringList& list, std::string_view key, int field = 2,
                         char sep = '=');

// Sets field `field` (at least 2) of the key's line. Result 2 when a line was appended,
// 1 when the line was replaced, -1 when the line has too few fields (nothing changes).
// A value holding sep is reported through LogError and stored as it is.
int SetListValue(TStringList& list, std::string_view key, int field, std::string_view value,
                 char sep = '=');

// GetField of line i; an index outside the list raises EListError.
std::string GetLineField(const TStringList& list, int i, int field, char sep = '=');

// The first line of every key of a list, for callers that look up many keys in one list
// without walking it once per key. Answers exactly as FindKeyLine and GetListValue (from
// the start of the list) would; the list must outlive the index and not change meanwhile.
class TKeyLineIndex {
 public:
  explicit TKeyLineIndex(const TStringList& list, char sep = '=');
  int Find(std::string_view key) const;  // -1 when no line has the key
  std::string Value(std::string_view key, int field = 2) const;

 private:
  const TStringList* list_;
  char sep_;
  std::vector<std::pair<std::string_view, int>> keys_;  // sorted by key; first line of each
};

// The value of key in the section, up to its first "="; the key is compared with case as
// written in the file. Empty when the section or key is missing.
std::string ReadIniValue(const platform::IniFile& ini, std::string_view section,
                         std::string_view key);

// ---- Texts --------------------------------------------------------------------------

// Field n of a sep-delimited text. Field 1 of a text without separator, or of one that
// begins with the separator, is the whole text; a field behind the last separator is the
// rest of the text; fields below 1 and fields past the end are empty.
std::string GetField(std::string_view text, int n, char sep);

// Position (from 1) of the n-th sep; -1 when there are fewer or n < 1.
int FindNthSeparator(std::string_view text, int n, char sep);

// For 1 <= pos <= length: before := text before pos, after := text after pos (the
// character at pos belongs to neither), result pos. Otherwise -1, outputs untouched.
int SplitAtPosition(std::string_view text, int pos, std::string& before, std::string& after);

// Appends the pieces between line feeds (a carriage return stays in its piece); the piece
// after the last line feed is always appended, even when empty. The list is not cleared.
void SplitLines(std::string_view text, TStringList& list);

// The text without any c1 or c2.
std::string RemoveChars(std::string_view text, char c1, char c2);

// The text without the blanks at either end: spaces, the no-break space (0xA0), tabs and
// other control characters. A field's value is stored so, and a value of blanks only is
// empty wherever a rule asks whether a field is filled (tax, required fields, the first
// filled alternative of a markup value).
std::string_view TrimBlanks(std::string_view text);
inline bool IsFilled(std::string_view text) { return !TrimBlanks(text).empty(); }

// The part of a path after its last folder separator ("\" as written on Windows, or "/");
// "##Error in Short Name" when the path has none.
std::string ShortName(std::string_view path);

// The decimal number laid over the right end of the template ("000", 7 -> "007"); the
// number alone when both are equally long; empty when the template is shorter.
std::string RightAlignNumber(std::string_view templ, int number);

// ---- Numbers ------------------------------------------------------------------------

// The rounding of money and factors: the one rounding helper of the platform (halves away
// from zero in extended precision, clamped). Form products in long double
// (price * 100.0L) so that a value such as 1.345, stored just below its decimal, rounds
// down as the stored amounts always did.
using platform::RoundHalfAway;

// ---- Grid ---------------------------------------------------------------------------

// The columns of a grid control, as FitGridColumns needs them.
class TGridColumns {
 public:
  virtual ~TGridColumns() = default;
  virtual int Width() const = 0;  // the grid's outer width in pixels
  virtual int ColumnCount() const = 0;
  virtual int ColumnWidth(int column) const = 0;
  virtual void SetColumnWidth(int column, int width) = 0;
};

// Scales the column widths in proportion so that they fill the grid's width less one
// pixel per column and 4 for the frame; the last column takes the rest. A grid whose
// columns are all 0 wide is left alone; no width becomes negative.
void FitGridColumns(TGridColumns& grid);

// ---- Errors -------------------------------------------------------------------------

// The process-wide error list: created empty once at start-up, only appended to.
void CreateErrorList();
void DeleteErrorList();
const TStringList* ErrorList();  // null while no list exists

// Appends text (Windows-1252) to the error list (when it exists) and, unless silent, shows it
// on the installed error display (TErrorDisplay, OrderServices.h).
void LogError(std::string_view text, bool silent = false);
// LogError of `before` + the file name `name` + `after`: the name is held in the system's
// encoding and shown as it is; the list, which goes into the order text, takes it in the
// code page (EngineTextOfName). `before` and `after` are Windows-1252.
void LogErrorNaming(std::string_view before, std::string_view name, std::string_view after = {},
                    bool silent = false);
// Shows text (Windows-1252) as LogError does, without appending it to the error list.
void ShowErrorMessage(std::string_view text);

// ---- Scrambling ---------------------------------------------------------------------

// target[i] := source[i] ^ A[i mod 101] ^ B[i mod 97] with the system's two key tables;
// both positions start at 0 at every call. Source and target may be the same buffer.
void Scramble(const void* source, void* target, size_t count);
// The same operation in place; it undoes Scramble.
void Unscramble(void* buffer, size_t count);
