#include "platform/qt/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "platform/core/codepage.h"

namespace {

int activeLanguage = kLanguageGerman;

// Qt's German texts while German is active; null otherwise, and when Qt's translations are
// not installed (Qt's own English then). Owned by the application, so that it goes with it.
QPointer<QTranslator> qtGerman;

void SwitchQtTexts(int language) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  if (language != kLanguageGerman) {
    if (qtGerman) {
      QCoreApplication::removeTranslator(qtGerman);
      delete qtGerman;
    }
    return;
  }
  if (qtGerman) return;
  auto* translator = new QTranslator(application);
  if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  qtGerman = translator;
}

}  // namespace

int ActiveTranslationLanguage() { return activeLanguage; }

void SetActiveTranslationLanguage(int language) {
  activeLanguage = language;
  SwitchQtTexts(language);
  // Qt's own dates, sizes and file types (the file dialogs) in the same language. Widgets
  // made from now on take it; the programs' own fields format numbers through their own
  // formatter and give their spin boxes their locale themselves.
  QLocale::setDefault(language == kLanguageGerman ? QLocale(QLocale::German, QLocale::Germany)
                                                  : QLocale(QLocale::English, QLocale::UnitedStates));
}

TTranslation::TTranslation(std::string name, std::initializer_list<Entry> entries)
    : name_(std::move(name)), entries_(entries) {}

const TTranslation::Entry* TTranslation::Find(std::string_view key) const {
  for (const auto& e : entries_)
    if (key == e.Key) return &e;
  return nullptr;
}

std::vector<std::string> TTranslation::Keys() const {
  std::vector<std::string> keys;
  for (const auto& e : entries_) keys.emplace_back(e.Key);
  return keys;
}

std::string TTranslation::GetTextIn(std::string_view key, int language) const {
  const Entry* e = Find(key);
  if (!e) return {};
  if (language == kLanguageGerman) return e->German;
  if (language == kLanguageEnglish) return e->English;
  return {};
}

std::string TTranslation::GetText(std::string_view key) const {
  return GetTextIn(key, activeLanguage);
}

std::string TTranslation::GetTextOrDefault(std::string_view key) const {
  std::string text = GetText(key);
  return text.empty() ? std::string(key) : text;
}

std::string TTranslation::GetTextOrEnglish(std::string_view key) const {
  std::string text = GetText(key);
  return text.empty() ? GetTextIn(key, kLanguageEnglish) : text;
}

std::string TTranslation::GetText1252(std::string_view key) const {
  return platform::To1252(GetText(key));
}
