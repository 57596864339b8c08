#pragma once
// What the order service's answers mean. Each reader takes the reply's bytes as they came.
#include <optional>
#include <string>
#include <string_view>

// The reference number of an accepted order: the whole reply when all of it converts to a
// 32-bit integer as StrToIntDef reads one ("4711", "0", "-5", " 4711"), unless that is -1.
// Anything else ("-1", "4711\n", an HTML page) is no reference.
std::optional<std::string> ReferenceOfReply(std::string_view reply);

// An HTML reply reduced to plain text: a line feed becomes a blank, tags vanish except that a
// tag whose name begins with "P" leaves two line feeds and a "BR" tag one; a carriage return
// stays. Every occurrence of the upload address (in any letter case) is then shown without
// its last 8 characters, so the page never names the upload script.
std::string ErrorPageText(std::string_view reply, std::string_view uploadAddress);

// Reply text for the screen: UTF-8 as it is, anything else taken as Windows-1252; NUL bytes
// are dropped.
std::string ReplyForDisplay(std::string_view reply);
