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
#include <unordered_map>

#include <unistd.h>

#include "platform/core/safefile.h"
#include "platform/qt/FileLock.h"
#include "platform/qt/Installation.h"
#include "platform/qt/WriteFailures.h"

namespace platform {

namespace {

constexpr const char* kFormatName = "Quellix registry";
constexpr int kFormatVersion = 1;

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

std::string JoinKey(const std::vector<std::string>& parts, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

std::string NormalKey(std::string_view key) {
  auto parts = SplitKey(key);
  return JoinKey(parts, parts.size());
}

bool SameName(std::string_view a, std::string_view b) {
  return Q(a).compare(Q(b), Qt::CaseInsensitive) == 0;
}

// Finds names met before that SameName takes for `name`, by their case-folded form, so a
// file of many keys or values is checked in one pass.
class SeenNames {
 public:
  // Whether a name the same as `name` was added before; adds it if not.
  bool Repeated(const std::string& name) {
    auto [it, added] = seen_.try_emplace(S(Q(name).toCaseFolded()), name);
    return !added && SameName(it->second, name);
  }

 private:
  std::unordered_map<std::string, std::string> seen_;  // folded -> first name
};

const char* TypeName(RegistryType t) {
  switch (t) {
    case RegistryType::Text: return "text";
    case RegistryType::Integer: return "integer";
    case RegistryType::Binary: return "binary";
    case RegistryType::None: break;
  }
  return "none";
}

[[noreturn]] void Damaged(const std::string& origin, const std::string& why) {
  throw RegistryError("The registry file \"" + origin + "\" is damaged (" + why +
                      "); it was left as it is.");
}

// Whether files can be made and replaced in `folder`, or, while it does not exist yet, in
// the nearest folder above it that does (where it would be created).
bool FolderWritable(std::filesystem::path folder) {
  if (folder.empty()) folder = ".";
  std::error_code ec;
  while (!std::filesystem::exists(folder, ec)) {
    if (!folder.has_relative_path()) break;
    const std::filesystem::path parent = folder.parent_path();
    if (parent == folder) break;
    folder = parent.empty() ? std::filesystem::path(".") : parent;
  }
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path ConfigHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".config";
  return std::filesystem::temp_directory_path();
}

}  // namespace

// ---- RegistryData ---------------------------------------------------------------------------

RegistryData::Key* RegistryData::Find(std::string_view key) {
  const std::string path = NormalKey(key);
  for (auto& k : keys_)
    if (SameName(k.Path, path)) return &k;
  return nullptr;
}

const RegistryData::Key* RegistryData::Find(std::string_view key) const {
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

RegistryType RegistryData::ValueType(std::string_view key, std::string_view name) const {
  const RegistryValue* v = FindValue(key, name);
  return v ? v->Type : RegistryType::None;
}

std::optional<std::string> RegistryData::ReadText(std::string_view key, std::string_view name) const {
  const RegistryValue* v = FindValue(key, name);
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
    if (parts.size() != parent.size() + 1) continue;
    bool below = true;
    for (size_t i = 0; i < parent.size() && below; ++i) below = SameName(parts[i], parent[i]);
    if (below) names.push_back(parts.back());
  }
  return names;
}

void RegistryData::CreateKey(std::string_view key) {
  const auto parts = SplitKey(key);
  for (size_t n = 1; n <= parts.size(); ++n) {
    const std::string path = JoinKey(parts, n);
    if (!Find(path)) keys_.push_back(Key{path, {}});
  }
}

RegistryValue& RegistryData::Slot(std::string_view key, std::string_view name) {
  CreateKey(key);
  Key* k = Find(key);
  if (!k) throw RegistryError("A registry value needs a key name.");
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
      return true;
    }
  }
  return false;
}

bool RegistryData::DeleteKey(std::string_view key) {
  const auto target = SplitKey(key);
  if (target.empty()) return false;
  bool any = false;
  for (auto it = keys_.begin(); it != keys_.end();) {
    const auto parts = SplitKey(it->Path);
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

RegistryData RegistryData::Parse(std::string_view text, const std::string& origin) {
  QJsonParseError error{};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
  if (error.error != QJsonParseError::NoError)
    Damaged(origin, S(error.errorString()) + " at byte " + std::to_string(error.offset));
  if (!doc.isObject()) Damaged(origin, "no store object");
  const QJsonObject root = doc.object();
  if (root.value("format").toString() != kFormatName) Damaged(origin, "not a registry file");
  if (root.value("version").toInt(-1) != kFormatVersion) Damaged(origin, "unknown version");
  if (!root.value("keys").isArray()) Damaged(origin, "no key list");

  RegistryData data;
  SeenNames keyPaths;
  for (const QJsonValue& keyValue : root.value("keys").toArray()) {
    if (!keyValue.isObject()) Damaged(origin, "a key is not an object");
    const QJsonObject key = keyValue.toObject();
    if (!key.value("key").isString() || !key.value("values").isArray())
      Damaged(origin, "a key without name or values");
    const std::string path = NormalKey(S(key.value("key").toString()));
    if (path.empty()) Damaged(origin, "a key with an empty name");
    if (keyPaths.Repeated(path)) Damaged(origin, "key \"" + path + "\" twice");
    Key k{path, {}};
    SeenNames valueNames;
    for (const QJsonValue& valueValue : key.value("values").toArray()) {
      if (!valueValue.isObject()) Damaged(origin, "a value is not an object");
      const QJsonObject value = valueValue.toObject();
      if (!value.value("name").isString()) Damaged(origin, "a value without name");
      RegistryValue v;
      v.Name = S(value.value("name").toString());
      if (valueNames.Repeated(v.Name)) Damaged(origin, "value \"" + v.Name + "\" twice");
      const QString type = value.value("type").toString();
      const QJsonValue payload = value.value("data");
      if (type == "text" && payload.isString()) {
        v.Type = RegistryType::Text;
        v.Data = S(payload.toString());
      } else if (type == "integer" && payload.isDouble()) {
        const double d = payload.toDouble();
        if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
          Damaged(origin, "value \"" + v.Name + "\" is no 32-bit integer");
        v.Type = RegistryType::Integer;
        v.Integer = static_cast<int32_t>(d);
      } else if (type == "binary" && payload.isString()) {
        const QByteArray hex = payload.toString().toLatin1();
        if (hex.size() % 2 != 0) Damaged(origin, "value \"" + v.Name + "\" has broken bytes");
        for (char c : hex)
          if (!std::isxdigit(static_cast<unsigned char>(c)))
            Damaged(origin, "value \"" + v.Name + "\" has broken bytes");
        v.Type = RegistryType::Binary;
        v.Data = QByteArray::fromHex(hex).toStdString();
      } else {
        Damaged(origin, "value \"" + v.Name + "\" has an unknown type");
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
  if (const char* dir = std::getenv(kRegistryDirVariable); dir && *dir)
    return std::filesystem::path(dir) / name;
  if (root == RegistryRoot::CurrentUser) return ConfigHome() / "quellix" / name;
  return InstallationFolder() / name;
}

bool RegistryRootReadOnly(RegistryRoot root) {
  if (root != RegistryRoot::LocalMachine) return false;
  const char* flag = std::getenv(kRegistryReadOnlyVariable);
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

RegistryStore::RegistryStore(std::filesystem::path file, bool readOnly)
    : file_(std::move(file)), readOnly_(readOnly) {}

RegistryData RegistryStore::Load() const {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    if (ec) throw RegistryError("Cannot reach the registry file \"" + file_.string() + "\": " + ec.message());
    return {};
  }
  std::ifstream in(file_, std::ios::binary);
  if (!in) throw RegistryError("Cannot read the registry file \"" + file_.string() + "\".");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw RegistryError("Cannot read the registry file \"" + file_.string() + "\".");
  return RegistryData::Parse(text.str(), file_.string());
}

void RegistryStore::Change(const std::function<void(RegistryData&)>& change) {
  if (readOnly_)
    throw RegistryError("The registry file \"" + file_.string() +
                        "\" may not be changed; the change was not saved.");
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec)
    throw RegistryError("Cannot create the folder of the registry file \"" + file_.string() +
                        "\": " + ec.message());

  // Every change waits its turn: the lock has no time limit, and the kernel drops it when
  // a holder dies. The lock file may be shared with other users of a machine root.
  std::optional<FileLock> lock;
  try {
    lock.emplace(file_.string() + ".lock", 0666);
  } catch (const std::exception& e) {
    throw RegistryError("Cannot lock the registry file \"" + file_.string() + "\" (" + e.what() +
                        "); the change was not saved.");
  }

  RegistryData data = Load();  // the newest contents, under the lock
  change(data);
  const std::string text = data.Serialize();

  ReplaceFailure failure;
  if (ReplaceFile(file_, text, failure) != ReplaceResult::Written) throw RegistryError(WriteFailureText(file_, failure));
}

void RegistryStore::CreateKey(std::string_view key) {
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
  Change([&](RegistryData& d) { deleted = d.DeleteValue(key, name); });
  return deleted;
}

bool RegistryStore::DeleteKey(std::string_view key) {
  bool deleted = false;
  Change([&](RegistryData& d) { deleted = d.DeleteKey(key); });
  return deleted;
}

}  // namespace platform
