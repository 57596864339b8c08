#pragma once
// The texts of the price quotation by key, as the quotation's translation module of the
// program gives them in the current language (QuoteText, PanelServices.h). Where the program gives none,
// the module's German text stands, kept here.
#include <string>
#include <string_view>
#include <vector>

// The text of `key` in Windows-1252. A key not in the table below is a programming error
// (std::logic_error).
std::string PriceText(std::string_view key);

// Every key the price calculation asks for, with its German text (UTF-8).
struct TPriceTextEntry {
  const char* Key;
  const char* German;
};
const std::vector<TPriceTextEntry>& PriceTextTable();
