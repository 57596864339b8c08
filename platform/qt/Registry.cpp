/*
 * Keeps keys and typed values, in the manner of the Windows registry, in one JSON file per root.
 * RegistryData is the content in memory: a flat list of full key paths with their values, looked
 * up without regard to case. RegistryStore ties it to a file: Load parses the file afresh, and the
 * writing methods all go through Change, which locks, loads, edits, serialises and replaces. Parse
 * takes a file whole or throws, so a change to a damaged file stops before anything is written.
 * Failures are thrown as RegistryError, whose facts RegistryErrorText turns into a message.
 */
#include "platform/qt/Registry.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <unordered_map>

#include <unistd.h>

#include "platform/core/safefile.h"
#include "platform/qt/FileLock.h"
#include "platform/qt/Installation.h"
#include "platform/qt/Translation.h"
#include "platform/qt/WriteFailures.h"

namespace platform {

namespace {

constexpr const char* kFormatName = "Quellix registry";
// Parse accepts exactly this number, so raising it turns existing files into damaged ones unless
// Parse also learns to read the older form.
constexpr int kFormatVersion = 1;

// Invalid UTF-8 becomes replacement characters here, so S(Q(x)) equals x for valid text only.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// Key paths: parts joined with "\", empty parts (leading, trailing or doubled "\") dropped.
std::vector<std::string> SplitKey(std::string_view key) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : key) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A count below parts.size() gives the path of an ancestor, which CreateKey uses to walk down the
// tree. The count must not exceed the number of parts.
std::string JoinKey(const std::vector<std::string>& parts, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

// Gives a path one spelling: "\Software\\Quellix\" becomes "Software\Quellix". Upper and lower
// case are kept, so paths still have to be compared with SameName.
std::string NormalKey(std::string_view key) {
  auto parts = SplitKey(key);
  return JoinKey(parts, parts.size());
}

// Compares as Unicode text, not bytes, so "Ü" and "ü" are the same name too.
bool SameName(std::string_view a, std::string_view b) {
  return Q(a).compare(Q(b), Qt::CaseInsensitive) == 0;
}

// Finds names met before that SameName takes for `name`, by their case-folded form, so a
// file of many keys or values is checked in one pass.
class SeenNames {
 public:
  // Whether a name the same as `name` was added before; adds it if not.
  bool Repeated(const std::string& name) {
    // An equal folded form is confirmed with SameName, so that the check for duplicates agrees
    // with the comparison used by the lookups.
    auto [it, added] = seen_.try_emplace(S(Q(name).toCaseFolded()), name);
    return !added && SameName(it->second, name);
  }

 private:
  std::unordered_map<std::string, std::string> seen_;  // folded -> first name
};

// These words are part of the file format. Parse compares with the same spellings, so a word
// changed here alone would make newly written files unreadable.
const char* TypeName(RegistryType t) {
  switch (t) {
    case RegistryType::Text: return "text";
    case RegistryType::Integer: return "integer";
    case RegistryType::Binary: return "binary";
    case RegistryType::None: break;
  }
  return "none";
}

// Does not return, so Parse can go on after a call as if the tested condition held.
[[noreturn]] void Damaged(const std::string& origin, RegistryDamage damage, std::string name = {}) {
  throw RegistryError({.Problem = RegistryProblem::Damaged, .File = origin, .Damage = damage, .Name = std::move(name)});
}

[[noreturn]] void Fail(RegistryProblem problem, const std::filesystem::path& file, int systemError = 0) {
  throw RegistryError({.Problem = problem, .File = file, .SystemError = systemError});
}

const TTranslation& Texts() {
  // Built once, at first use. DamageText puts the "Syntax" keys together from the error number at
  // run time, so a search for their full names finds no user.
  static const TTranslation texts("Registry", {
      {"Unreachable", "Die Registry-Datei \"%1\" ist nicht erreichbar: %2",
       "Cannot reach the registry file \"%1\": %2"},
      {"Unreadable", "Die Registry-Datei \"%1\" kann nicht gelesen werden.", "Cannot read the registry file \"%1\"."},
      {"Damaged", "Die Registry-Datei \"%1\" ist beschädigt (%2); sie wurde unverändert gelassen.",
       "The registry file \"%1\" is damaged (%2); it was left as it is."},
      {"ReadOnly", "Die Registry-Datei \"%1\" darf nicht geändert werden; die Änderung wurde nicht gespeichert.",
       "The registry file \"%1\" may not be changed; the change was not saved."},
      {"NoFolder", "Der Ordner der Registry-Datei \"%1\" kann nicht angelegt werden: %2",
       "Cannot create the folder of the registry file \"%1\": %2"},
      {"NotLocked", "Die Registry-Datei \"%1\" kann nicht gesperrt werden (%2); die Änderung wurde nicht gespeichert.",
       "Cannot lock the registry file \"%1\" (%2); the change was not saved."},
      {"NoKeyName", "Ein Registry-Wert braucht einen Schlüsselnamen.", "A registry value needs a key name."},
      // How a file is damaged.
      {"AtByte", "%1 an Byte %2", "%1 at byte %2"},
      {"NoStoreObject", "kein Registry-Objekt", "no store object"},
      {"NotARegistryFile", "keine Registry-Datei", "not a registry file"},
      {"UnknownVersion", "unbekannte Version", "unknown version"},
      {"NoKeyList", "keine Schlüsselliste", "no key list"},
      {"KeyNotAnObject", "ein Schlüssel ist kein Objekt", "a key is not an object"},
      {"KeyWithoutNameOrValues", "ein Schlüssel ohne Namen oder Werte", "a key without name or values"},
      {"KeyWithEmptyName", "ein Schlüssel mit leerem Namen", "a key with an empty name"},
      {"KeyTwice", "Schlüssel \"%1\" doppelt", "key \"%1\" twice"},
      {"ValueNotAnObject", "ein Wert ist kein Objekt", "a value is not an object"},
      {"ValueWithoutName", "ein Wert ohne Namen", "a value without name"},
      {"ValueTwice", "Wert \"%1\" doppelt", "value \"%1\" twice"},
      {"NoInteger", "Wert \"%1\" ist keine 32-Bit-Ganzzahl", "value \"%1\" is no 32-bit integer"},
      {"BrokenBytes", "Wert \"%1\" hat fehlerhafte Bytes", "value \"%1\" has broken bytes"},
      {"UnknownType", "Wert \"%1\" hat einen unbekannten Typ", "value \"%1\" has an unknown type"},
      // The JSON reader's errors (QJsonParseError::ParseError, by number).
      {"Syntax1", "nicht abgeschlossenes Objekt", "unterminated object"},
      {"Syntax2", "fehlender Namenstrenner", "missing name separator"},
      {"Syntax3", "nicht abgeschlossene Liste", "unterminated array"},
      {"Syntax4", "fehlender Werttrenner", "missing value separator"},
      {"Syntax5", "ungültiger Wert", "illegal value"},
      {"Syntax6", "Zahl am Ende der Daten", "invalid termination by number"},
      {"Syntax7", "ungültige Zahl", "illegal number"},
      {"Syntax8", "ungültige Escape-Sequenz", "invalid escape sequence"},
      {"Syntax9", "ungültiges UTF-8", "invalid UTF8 string"},
      {"Syntax10", "nicht abgeschlossene Zeichenkette", "unterminated string"},
      {"Syntax11", "Objekt erwartet", "object is missing after a comma"},
      {"Syntax12", "zu tief geschachtelt", "too deeply nested"},
      {"Syntax13", "zu groß", "too large"},
      {"Syntax14", "überzählige Daten am Ende", "garbage at the end of the document"},
      {"Syntax", "Syntaxfehler %1", "syntax error %1"},
  });
  return texts;
}

std::string Text(std::string_view key) { return Texts().GetTextOrEnglish(key); }

// `text` with %1 and %2 replaced in one pass (a path holding "%2" stays as it is).
std::string Fill(std::string_view text, const std::string& first, const std::string& second = {}) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The test for i + 1 comes before the look-ahead, which keeps it inside the view. A percent
    // sign at the end or before another character is copied as it is.
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[++i] == '1' ? first : second;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string DamageText(const RegistryFacts& facts) {
  switch (facts.Damage) {
    case RegistryDamage::Syntax: {
      const std::string key = "Syntax" + std::to_string(facts.Syntax);
      // An error number without an entry of its own falls back to the general text: number 99 at
      // offset 12 reads "syntax error 99 at byte 12" in English.
      const std::string what =
          Texts().HasKey(key) ? Text(key) : Fill(Text("Syntax"), std::to_string(facts.Syntax));
      return Fill(Text("AtByte"), what, std::to_string(facts.Offset));
    }
    case RegistryDamage::NoStoreObject: return Text("NoStoreObject");
    case RegistryDamage::NotARegistryFile: return Text("NotARegistryFile");
    case RegistryDamage::UnknownVersion: return Text("UnknownVersion");
    case RegistryDamage::NoKeyList: return Text("NoKeyList");
    case RegistryDamage::KeyNotAnObject: return Text("KeyNotAnObject");
    case RegistryDamage::KeyWithoutNameOrValues: return Text("KeyWithoutNameOrValues");
    case RegistryDamage::KeyWithEmptyName: return Text("KeyWithEmptyName");
    case RegistryDamage::KeyTwice: return Fill(Text("KeyTwice"), facts.Name);
    case RegistryDamage::ValueNotAnObject: return Text("ValueNotAnObject");
    case RegistryDamage::ValueWithoutName: return Text("ValueWithoutName");
    case RegistryDamage::ValueTwice: return Fill(Text("ValueTwice"), facts.Name);
    case RegistryDamage::NoInteger: return Fill(Text("NoInteger"), facts.Name);
    case RegistryDamage::BrokenBytes: return Fill(Text("BrokenBytes"), facts.Name);
    case RegistryDamage::UnknownType: return Fill(Text("UnknownType"), facts.Name);
  }
  return {};
}

// Whether files can be made and replaced in `folder`, or, while it does not exist yet, in
// the nearest folder above it that does (where it would be created).
bool FolderWritable(std::filesystem::path folder) {
  // The parent path of a bare file name is empty and means the working folder.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // Climbs until something exists: for "/opt/a/b" with just "/opt" present, "/opt" is tested. The
  // two breaks end the climb at the root, which is its own parent.
  while (!std::filesystem::exists(folder, ec)) {
    if (!folder.has_relative_path()) break;
    const std::filesystem::path parent = folder.parent_path();
    if (parent == folder) break;
    // A relative path such as "a/b" runs out of parents after "a" and ends at the working folder.
    folder = parent.empty() ? std::filesystem::path(".") : parent;
  }
  // Making or replacing a file takes write and search rights on its folder, whatever the rights of
  // the file itself.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path ConfigHome() {
  // A variable that is set but empty counts as unset; taken literally, it would lead to a path
  // relative to the working folder.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".config";
  return std::filesystem::temp_directory_path();
}

}  // namespace

// ---- RegistryError --------------------------------------------------------------------------

std::string RegistryErrorText(const RegistryFacts& facts) {
  const std::string file = facts.File.string();
  switch (facts.Problem) {
    case RegistryProblem::Unreachable: return Fill(Text("Unreachable"), file, SystemErrorText(facts.SystemError));
    case RegistryProblem::Unreadable: return Fill(Text("Unreadable"), file);
    case RegistryProblem::Damaged: return Fill(Text("Damaged"), file, DamageText(facts));
    case RegistryProblem::ReadOnly: return Fill(Text("ReadOnly"), file);
    case RegistryProblem::NoFolder: return Fill(Text("NoFolder"), file, SystemErrorText(facts.SystemError));
    case RegistryProblem::NotLocked: return Fill(Text("NotLocked"), file, SystemErrorText(facts.SystemError));
    // The reason for a failed replacement is in facts.Write, not in SystemError, and has its own
    // text function.
    case RegistryProblem::NotWritten: return WriteFailureText(facts.File, facts.Write);
    case RegistryProblem::NoKeyName: return Text("NoKeyName");
  }
  return {};
}

// The base class is initialised first, so the message is made before facts is moved into the
// member. what() keeps that message, while Text() builds one from the facts at each call.
RegistryError::RegistryError(RegistryFacts facts)
    : std::runtime_error(RegistryErrorText(facts)), facts_(std::move(facts)) {}

std::string RegistryError::Text() const { return RegistryErrorText(facts_); }

// ---- RegistryData ---------------------------------------------------------------------------

RegistryData::Key* RegistryData::Find(std::string_view key) {
  // Stored paths are already in this form, since CreateKey and Parse normalise what they add, so
  // the argument alone needs it. The pointer returned leads into keys_ and must not be used after
  // a key is added or removed.
  const std::string path = NormalKey(key);
  for (auto& k : keys_)
    if (SameName(k.Path, path)) return &k;
  return nullptr;
}

const RegistryData::Key* RegistryData::Find(std::string_view key) const {
  // The other Find changes nothing itself, so casting const away is harmless here and the result
  // is const again.
  return const_cast<RegistryData*>(this)->Find(key);
}

bool RegistryData::KeyExists(std::string_view key) const { return Find(key) != nullptr; }

const RegistryValue* RegistryData::FindValue(std::string_view key, std::string_view name) const {
  const Key* k = Find(key);
  if (!k) return nullptr;
  for (const auto& v : k->Values)
    if (SameName(v.Name, name)) return &v;
  return nullptr;
}

// None also stands for a missing key or a missing value.
RegistryType RegistryData::ValueType(std::string_view key, std::string_view name) const {
  const RegistryValue* v = FindValue(key, name);
  return v ? v->Type : RegistryType::None;
}

std::optional<std::string> RegistryData::ReadText(std::string_view key, std::string_view name) const {
  const RegistryValue* v = FindValue(key, name);
  // Types are not converted: an integer stored under this name reads as nothing, not as its
  // digits. ReadInteger and ReadBinary keep to the same rule.
  if (!v || v->Type != RegistryType::Text) return std::nullopt;
  return v->Data;
}

std::optional<int32_t> RegistryData::ReadInteger(std::string_view key, std::string_view name) const {
  const RegistryValue* v = FindValue(key, name);
  if (!v || v->Type != RegistryType::Integer) return std::nullopt;
  return v->Integer;
}

std::optional<std::string> RegistryData::ReadBinary(std::string_view key, std::string_view name) const {
  const RegistryValue* v = FindValue(key, name);
  if (!v || v->Type != RegistryType::Binary) return std::nullopt;
  return v->Data;
}

// A missing key and a key without values both give an empty list; KeyExists tells them apart.
std::vector<std::string> RegistryData::ValueNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Key* k = Find(key))
    for (const auto& v : k->Values) names.push_back(v.Name);
  return names;
}

std::vector<std::string> RegistryData::SubKeyNames(std::string_view key) const {
  const auto parent = SplitKey(key);
  std::vector<std::string> names;
  for (const auto& k : keys_) {
    const auto parts = SplitKey(k.Path);
    // Direct children have exactly one part more than the parent. With "A", "A\B" and "A\B\C"
    // stored, asking for "A" gives "B", and an empty key gives the top-level names.
    if (parts.size() != parent.size() + 1) continue;
    bool below = true;
    for (size_t i = 0; i < parent.size() && below; ++i) below = SameName(parts[i], parent[i]);
    if (below) names.push_back(parts.back());
  }
  return names;
}

void RegistryData::CreateKey(std::string_view key) {
  const auto parts = SplitKey(key);
  // Ancestors get entries of their own, from the top down: "A\B\C" adds "A", "A\B" and "A\B\C"
  // where they are missing. SubKeyNames needs this, because it sees stored entries and does not
  // derive parents from longer paths. An empty key adds nothing.
  for (size_t n = 1; n <= parts.size(); ++n) {
    const std::string path = JoinKey(parts, n);
    if (!Find(path)) keys_.push_back(Key{path, {}});
  }
}

// Gives the value to write into, making key and value if needed. A new value has type None until
// the caller sets it; an existing one keeps the spelling of its name. The reference holds until
// keys or values are next added or removed.
RegistryValue& RegistryData::Slot(std::string_view key, std::string_view name) {
  CreateKey(key);
  // Looked up after CreateKey, because adding entries can move the list in memory and leave
  // earlier pointers dangling.
  Key* k = Find(key);
  // A path without parts, such as "" or a lone backslash, is the case in which there is still no
  // key.
  if (!k) throw RegistryError({.Problem = RegistryProblem::NoKeyName});
  for (auto& v : k->Values)
    if (SameName(v.Name, name)) return v;
  k->Values.push_back(RegistryValue{std::string(name), RegistryType::None, {}, 0});
  return k->Values.back();
}

void RegistryData::WriteText(std::string_view key, std::string_view name, std::string_view text) {
  RegistryValue& v = Slot(key, name);
  v.Type = RegistryType::Text;
  // Store what reads back: text that is not UTF-8 would come back altered from the file.
  v.Data = S(Q(text));
  // The writers reset the field that their type does not use, so a value that changes its type
  // keeps nothing of the old one.
  v.Integer = 0;
}

void RegistryData::WriteInteger(std::string_view key, std::string_view name, int32_t value) {
  RegistryValue& v = Slot(key, name);
  v.Type = RegistryType::Integer;
  v.Data.clear();
  v.Integer = value;
}

void RegistryData::WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) {
  RegistryValue& v = Slot(key, name);
  v.Type = RegistryType::Binary;
  v.Data.assign(bytes);
  v.Integer = 0;
}

bool RegistryData::DeleteValue(std::string_view key, std::string_view name) {
  Key* k = Find(key);
  if (!k) return false;
  for (auto it = k->Values.begin(); it != k->Values.end(); ++it) {
    if (SameName(it->Name, name)) {
      k->Values.erase(it);
      // Returns at once because erase has invalidated the iterator. There is no second match to
      // look for, as Slot and Parse keep names unique within a key.
      return true;
    }
  }
  return false;
}

bool RegistryData::DeleteKey(std::string_view key) {
  const auto target = SplitKey(key);
  // With no parts to compare, the loop below would find every key inside the target and empty the
  // whole store.
  if (target.empty()) return false;
  bool any = false;
  for (auto it = keys_.begin(); it != keys_.end();) {
    const auto parts = SplitKey(it->Path);
    // Compared part by part, not as a text prefix: deleting "A\B" takes "A\B\C" along but leaves
    // "A\BC".
    bool inside = parts.size() >= target.size();
    for (size_t i = 0; i < target.size() && inside; ++i) inside = SameName(parts[i], target[i]);
    if (inside) {
      it = keys_.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

std::string RegistryData::Serialize() const {
  QJsonArray keys;
  for (const auto& k : keys_) {
    QJsonArray values;
    for (const auto& v : k.Values) {
      QJsonObject value{{"name", Q(v.Name)}, {"type", TypeName(v.Type)}};
      // Bytes are written as hex digits, since a JSON string can hold text but not arbitrary
      // bytes: the bytes 0 and 255 become "00ff".
      if (v.Type == RegistryType::Text)
        value["data"] = Q(v.Data);
      else if (v.Type == RegistryType::Integer)
        value["data"] = v.Integer;
      else
        value["data"] = QString::fromLatin1(
            QByteArray(v.Data.data(), static_cast<qsizetype>(v.Data.size())).toHex());
      values.append(value);
    }
    keys.append(QJsonObject{{"key", Q(k.Path)}, {"values", values}});
  }
  QJsonObject root{{"format", kFormatName}, {"version", kFormatVersion}, {"keys", keys}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

// Stops at the first problem it meets. The origin is used for nothing but naming the file in the
// error.
RegistryData RegistryData::Parse(std::string_view text, const std::string& origin) {
  QJsonParseError error{};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
  if (error.error != QJsonParseError::NoError)
    throw RegistryError({.Problem = RegistryProblem::Damaged,
                         .File = origin,
                         .Damage = RegistryDamage::Syntax,
                         .Syntax = static_cast<int>(error.error),
                         .Offset = error.offset});
  if (!doc.isObject()) Damaged(origin, RegistryDamage::NoStoreObject);
  const QJsonObject root = doc.object();
  // Missing or wrongly typed fields need no check of their own: toString then gives an empty
  // string and toInt gives -1, and neither matches.
  if (root.value("format").toString() != kFormatName) Damaged(origin, RegistryDamage::NotARegistryFile);
  if (root.value("version").toInt(-1) != kFormatVersion) Damaged(origin, RegistryDamage::UnknownVersion);
  if (!root.value("keys").isArray()) Damaged(origin, RegistryDamage::NoKeyList);

  RegistryData data;
  SeenNames keyPaths;
  for (const QJsonValue& keyValue : root.value("keys").toArray()) {
    if (!keyValue.isObject()) Damaged(origin, RegistryDamage::KeyNotAnObject);
    const QJsonObject key = keyValue.toObject();
    if (!key.value("key").isString() || !key.value("values").isArray())
      Damaged(origin, RegistryDamage::KeyWithoutNameOrValues);
    // Normalised before the checks, so that "A\B" and "\a\\b" count as the same key and a path of
    // backslashes alone counts as empty.
    const std::string path = NormalKey(S(key.value("key").toString()));
    if (path.empty()) Damaged(origin, RegistryDamage::KeyWithEmptyName);
    // Find would reach just the first of two equal keys and hide the values of the second, so the
    // file is refused instead.
    if (keyPaths.Repeated(path)) Damaged(origin, RegistryDamage::KeyTwice, path);
    Key k{path, {}};
    // Starts afresh for each key, as the same value name may occur under different keys.
    SeenNames valueNames;
    for (const QJsonValue& valueValue : key.value("values").toArray()) {
      if (!valueValue.isObject()) Damaged(origin, RegistryDamage::ValueNotAnObject);
      const QJsonObject value = valueValue.toObject();
      // An empty string passes as a value name, unlike an empty key path.
      if (!value.value("name").isString()) Damaged(origin, RegistryDamage::ValueWithoutName);
      RegistryValue v;
      v.Name = S(value.value("name").toString());
      if (valueNames.Repeated(v.Name)) Damaged(origin, RegistryDamage::ValueTwice, v.Name);
      const QString type = value.value("type").toString();
      const QJsonValue payload = value.value("data");
      if (type == "text" && payload.isString()) {
        v.Type = RegistryType::Text;
        v.Data = S(payload.toString());
      } else if (type == "integer" && payload.isDouble()) {
        // JSON numbers arrive as doubles. Fractions and range are checked before the cast, which
        // would be undefined for a number that does not fit: 2147483647 passes, 2147483648 and 1.5
        // do not.
        const double d = payload.toDouble();
        if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
          Damaged(origin, RegistryDamage::NoInteger, v.Name);
        v.Type = RegistryType::Integer;
        v.Integer = static_cast<int32_t>(d);
      } else if (type == "binary" && payload.isString()) {
        const QByteArray hex = payload.toString().toLatin1();
        if (hex.size() % 2 != 0) Damaged(origin, RegistryDamage::BrokenBytes, v.Name);
        // fromHex skips characters that are not hex digits, so without this check a broken string
        // would quietly turn into other bytes. The cast is needed because isxdigit does not accept
        // negative char values.
        for (char c : hex)
          if (!std::isxdigit(static_cast<unsigned char>(c)))
            Damaged(origin, RegistryDamage::BrokenBytes, v.Name);
        v.Type = RegistryType::Binary;
        v.Data = QByteArray::fromHex(hex).toStdString();
      } else {
        Damaged(origin, RegistryDamage::UnknownType, v.Name);
      }
      k.Values.push_back(std::move(v));
    }
    data.keys_.push_back(std::move(k));
  }
  return data;
}

// ---- locations ------------------------------------------------------------------------------

std::filesystem::path RegistryFile(RegistryRoot root) {
  const char* name = root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER.json"
                                                       : "HKEY_LOCAL_MACHINE.json";
  // The override applies to both roots, whose files then lie side by side in that folder.
  if (const char* dir = std::getenv(kRegistryDirVariable); dir && *dir)
    return std::filesystem::path(dir) / name;
  if (root == RegistryRoot::CurrentUser) return ConfigHome() / "quellix" / name;
  return InstallationFolder() / name;
}

bool RegistryRootReadOnly(RegistryRoot root) {
  if (root != RegistryRoot::LocalMachine) return false;
  const char* flag = std::getenv(kRegistryReadOnlyVariable);
  // Unset, empty and "0" mean off; other text, even "no", turns the flag on.
  return flag && *flag && std::string_view(flag) != "0";
}

// ---- RegistryStore --------------------------------------------------------------------------

RegistryStore::RegistryStore(RegistryRoot root)
    : RegistryStore(RegistryFile(root), RegistryRootReadOnly(root)) {
  // A user without write rights in the machine root's folder may read it but not change
  // it, as such a user may not open the machine keys for writing.
  if (root == RegistryRoot::LocalMachine && !readOnly_ && !FolderWritable(file_.parent_path()))
    readOnly_ = true;
}

// The flag is checked in Change; Load works the same with or without it.
RegistryStore::RegistryStore(std::filesystem::path file, bool readOnly)
    : file_(std::move(file)), readOnly_(readOnly) {}

RegistryData RegistryStore::Load() const {
  std::error_code ec;
  // For a file that is simply absent, exists leaves ec clear and the store counts as empty. An
  // error in ec means that the path could not be examined; treating that as empty would let Change
  // write a new store over one it cannot see.
  if (!std::filesystem::exists(file_, ec)) {
    if (ec) Fail(RegistryProblem::Unreachable, file_, ec.value());
    return {};
  }
  std::ifstream in(file_, std::ios::binary);
  if (!in) Fail(RegistryProblem::Unreadable, file_);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests the input stream, not the text stream, because copying an empty file sets the fail bit
  // there. An empty file goes on to Parse, which reports it as damaged.
  if (in.bad()) Fail(RegistryProblem::Unreadable, file_);
  return RegistryData::Parse(text.str(), file_.string());
}

void RegistryStore::Change(const std::function<void(RegistryData&)>& change) {
  if (readOnly_) Fail(RegistryProblem::ReadOnly, file_);
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) Fail(RegistryProblem::NoFolder, file_, ec.value());

  // Every change waits its turn: the lock has no time limit, and the kernel drops it when
  // a holder dies. The lock file may be shared with other users of a machine root.
  std::optional<FileLock> lock;
  try {
    // The optional is declared outside the try block so that the lock lasts to the end of the
    // method; a lock local to the block would be gone before the load.
    lock.emplace(file_.string() + ".lock", 0666);
  } catch (const std::system_error& e) {
    Fail(RegistryProblem::NotLocked, file_, e.code().value());
  }

  // Loading before the lock would lose updates: if two programs each add a value, the second must
  // start from the file that the first has written, or it would replace it without the first
  // value.
  RegistryData data = Load();  // the newest contents, under the lock
  // Nothing has been written yet, so an exception from the callback leaves the file as it was.
  change(data);
  const std::string text = data.Serialize();

  ReplaceFailure failure;
  if (ReplaceProgramFile(file_, text, failure) != ReplaceResult::Written)
    throw RegistryError({.Problem = RegistryProblem::NotWritten, .File = file_, .Write = failure});
}

void RegistryStore::CreateKey(std::string_view key) {
  // This and the writers below each run a full cycle of lock, load and replace. Edits made in one
  // Change callback reach the file together, whereas between separate calls another program may
  // make its own change.
  Change([&](RegistryData& d) { d.CreateKey(key); });
}

void RegistryStore::WriteText(std::string_view key, std::string_view name, std::string_view text) {
  Change([&](RegistryData& d) { d.WriteText(key, name, text); });
}

void RegistryStore::WriteInteger(std::string_view key, std::string_view name, int32_t value) {
  Change([&](RegistryData& d) { d.WriteInteger(key, name, value); });
}

void RegistryStore::WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) {
  Change([&](RegistryData& d) { d.WriteBinary(key, name, bytes); });
}

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  bool deleted = false;
  // Capturing by reference works because Change runs the callback before it returns. The file is
  // rewritten even if there was nothing to delete.
  Change([&](RegistryData& d) { deleted = d.DeleteValue(key, name); });
  return deleted;
}

bool RegistryStore::DeleteKey(std::string_view key) {
  bool deleted = false;
  // Subkeys go too, as in RegistryData::DeleteKey. False means that no key matched; a failure to
  // lock, read or write is thrown instead.
  Change([&](RegistryData& d) { deleted = d.DeleteKey(key); });
  return deleted;
}

}  // namespace platform
