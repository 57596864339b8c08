/*
 * Turns the text of a library description into libraries and parts with their names, prices,
 * options and outlines. ParseDescription walks through the lines, cuts comments and chooses by the
 * first word: "library" and "part" open a new entry, and the lines after them fill the one opened
 * last, so order matters. Shapes are handed on with their numbers converted from millimetres to
 * micrometres. The helpers report bad input as std::invalid_argument, and ParseDescription passes
 * it on as std::runtime_error with the line number in front.
 */
#include "tools/libgen/Description.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/core/codepage.h"
#include "platform/core/numparse.h"
#include "platform/core/text.h"

namespace libgen {

namespace {

// Splits at any white space, so indentation, repeated blanks and a carriage return at the end of a
// line disappear.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// An empty piece stays as an empty name, so later names keep their place: "A||B" gives three.
std::vector<std::string> Names(std::string_view rest) {
  std::vector<std::string> names;
  std::size_t at = 0;
  for (;;) {
    const std::size_t bar = rest.find('|', at);
    // Without a further bar the count wraps to a huge number, which substr cuts down to the rest
    // of the text.
    names.push_back(platform::To1252(platform::Trim(rest.substr(at, bar - at))));
    if (bar == std::string_view::npos) break;
    at = bar + 1;
  }
  return names;
}

// The numbers after the shape's name, in micrometres.
std::vector<double> Lengths(const std::vector<std::string>& words) {
  std::vector<double> values;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto v = platform::ParseConfigNumber(words[i]);
    if (!v) throw std::invalid_argument("not a number: " + words[i]);
    // 9.7 in the description becomes 9700.
    values.push_back(*v * 1000);
  }
  return values;
}

int32_t Integer(const std::vector<std::string>& words) {
  if (words.size() != 2) throw std::invalid_argument("one number expected");
  char* end = nullptr;
  // Base 0 takes 0x1100 as hexadecimal, and a leading 0 as octal: 010 is 8.
  const long v = std::strtol(words[1].c_str(), &end, 0);
  // Reading stops at the first character that does not fit, so 1.5 is refused at its point.
  if (*end != 0) throw std::invalid_argument("not a number: " + words[1]);
  return static_cast<int32_t>(v);
}

Outline Shape(const std::vector<std::string>& words) {
  // Numbers are converted before the shape's name is looked at, so "circle 0 0 x" complains about
  // x and not about the count.
  const std::vector<double> v = Lengths(words);
  const auto need = [&](std::size_t n) {
    if (v.size() != n)
      throw std::invalid_argument(words[0] + " takes " + std::to_string(n) + " numbers");
  };
  if (words[0] == "circle") {
    need(3);
    return Circle(v[0], v[1], v[2]);
  }
  if (words[0] == "rect") {
    need(5);
    return Rectangle(v[0], v[1], v[2], v[3], v[4]);
  }
  if (words[0] == "dsub") {
    need(5);
    return DSub(v[0], v[1], v[2], v[3], v[4]);
  }
  if (words[0] == "dhole") {
    need(4);
    return DHole(v[0], v[1], v[2], v[3]);
  }
  if (words[0] == "polygon") {
    // Three corners at least: "0 0 1 1" has only four numbers and is refused.
    if (v.size() < 6 || v.size() % 2 != 0) throw std::invalid_argument("polygon takes point pairs");
    std::vector<Point> corners;
    for (std::size_t i = 0; i < v.size(); i += 2) corners.push_back({v[i], v[i + 1]});
    return Polygon(std::move(corners));
  }
  throw std::invalid_argument("unknown line: " + words[0]);
}

}  // namespace

Description ParseDescription(std::string_view text) {
  Description d;
  // Points into the last library or part. Growing a vector can move its entries, so it is set
  // again right after each push_back.
  std::vector<std::string>* names = nullptr;
  int number = 0;
  std::size_t at = 0;
  // The equals sign gives the text after the last line break a turn even when it is empty; at then
  // becomes size + 1 and the loop ends.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    try {
      const std::string& what = words[0];
      if (what == "library") {
        if (words.size() != 3 || (words[2] != "picture" && words[2] != "vector"))
          throw std::invalid_argument("library <key> picture|vector");
        d.Libraries.push_back({words[1], words[2] == "vector", {}});
        names = &d.Libraries.back().Names;
      } else if (what == "part") {
        if (words.size() != 2) throw std::invalid_argument("part <key>");
        d.Parts.push_back({words[1], {}, 0, 0, {}});
        names = &d.Parts.back().Names;
      } else if (what == "names") {
        // Names are cut from the line itself and not from the words, which keeps the blanks inside
        // a name. A second such line replaces the first.
        if (!names) throw std::invalid_argument("names before a library or part");
        *names = Names(line.substr(line.find("names") + 5));
      } else if (d.Parts.empty()) {
        // Stands before the lines that use Parts.back(), which needs at least one part. An unknown
        // word before the first part gets this message too.
        throw std::invalid_argument(what + " outside a part");
      } else if (what == "price") {
        d.Parts.back().Price = Integer(words);
      } else if (what == "options") {
        d.Parts.back().Options = Integer(words);
      } else {
        d.Parts.back().Outlines.push_back(Shape(words));
      }
    } catch (const std::invalid_argument& e) {
      throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
    }
  }
  return d;
}

}  // namespace libgen
