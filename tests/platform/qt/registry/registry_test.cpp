/*
 * Checks a store of typed values under backslash-separated keys, kept in a JSON file: values are
 * written through RegistryStore and read back through it, through the RegistryData that Load
 * returns, or as raw file bytes. Most tests name a file in a fresh temporary folder, while those
 * about the user and machine roots steer the location by environment variables. Concurrent
 * writers, and missing rights when running as root, need forked children, which hand back only an
 * exit code for the parent to judge. Message texts follow an active language that is set outside
 * the store, so the tests comparing them set it first and end in German.
 */
#include "platform/qt/Registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/qt/Translation.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

using platform::RegistryData;
using platform::RegistryFile;
using platform::RegistryError;
using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryType;

namespace {

// Four levels deep, so that a single write also has to make the parent keys which the tests then
// look for.
constexpr const char* kKey = "Software\\Brekkel Tomvald\\Quellix\\2.0";

using qxtest::ScopedEnv;

TEST(Registry, TypedValuesSurviveInTheFile) {
  qxtest::TempDir dir;
  // The length is given because the first byte is zero; built from the literal alone, the string
  // would be empty.
  const std::string bytes("\x00\x01\xff\x7f", 4);
  {
    RegistryStore store(dir / "r.json", false);
    store.WriteText(kKey, "DocPath", "/home/anna/Frontplatten/Größe/");
    // The smallest 32-bit integer. It is written as a difference because 2147483648 does not fit
    // an int, so the plain literal would have a wider type.
    store.WriteInteger(kKey, "UndoLevels", -2147483647 - 1);
    store.WriteBinary(kKey, "Options", bytes);
    store.WriteText(std::string(kKey) + "\\Recent File List", "File1", "a.vzk");
  }
  // The first store is gone by now, so what this one returns can only have come from the file.
  RegistryStore again(dir / "r.json", false);
  const RegistryData data = again.Load();
  // The name was written as DocPath: value names are found without regard to case, and the next
  // check shows the same for keys.
  EXPECT_EQ(data.ReadText(kKey, "docpath"), "/home/anna/Frontplatten/Größe/");
  EXPECT_EQ(data.ReadInteger("software\\BREKKEL TOMVALD\\quellix\\2.0", "UndoLevels"),
            -2147483647 - 1);
  EXPECT_EQ(data.ReadBinary(kKey, "Options"), bytes);
  EXPECT_EQ(data.ValueType(kKey, "Options"), RegistryType::Binary);
  EXPECT_EQ(data.ValueType(kKey, "Missing"), RegistryType::None);
  // A value of another type is not read as this one.
  EXPECT_EQ(data.ReadText(kKey, "Options"), std::nullopt);
  EXPECT_EQ(data.ReadInteger(kKey, "DocPath"), std::nullopt);
  // Parents exist; names keep the case they were made with.
  EXPECT_TRUE(data.KeyExists("Software\\Brekkel Tomvald"));
  EXPECT_EQ(data.SubKeyNames("software\\brekkel tomvald\\quellix"), std::vector<std::string>{"2.0"});
  // Only direct children are listed, by their last part and not by their full path.
  EXPECT_EQ(data.SubKeyNames(kKey), std::vector<std::string>{"Recent File List"});
  // Names come in the order of writing, and File1 is absent because it belongs to the subkey.
  EXPECT_EQ(data.ValueNames(kKey), (std::vector<std::string>{"DocPath", "UndoLevels", "Options"}));
}

TEST(Registry, OverwriteChangesTypeAndDeleteRemoves) {
  qxtest::TempDir dir;
  RegistryStore store(dir / "r.json", false);
  store.WriteText(kKey, "Options", "old text");
  // The other spelling reaches the same value: it takes the new type and data, but the list below
  // still shows the name as first written, and only once.
  store.WriteBinary(kKey, "OPTIONS", "xy");
  EXPECT_EQ(store.ValueType(kKey, "Options"), RegistryType::Binary);
  EXPECT_EQ(store.Load().ValueNames(kKey), std::vector<std::string>{"Options"});
  EXPECT_TRUE(store.DeleteValue(kKey, "options"));
  // The result tells whether there was something to delete, so the second attempt gives false.
  EXPECT_FALSE(store.DeleteValue(kKey, "options"));
  // One write makes both Sub and Deeper. Deleting Sub, again in another spelling, takes Deeper
  // with it and leaves the key above.
  store.WriteInteger(std::string(kKey) + "\\Sub\\Deeper", "n", 1);
  EXPECT_TRUE(store.DeleteKey(std::string(kKey) + "\\sub"));
  EXPECT_FALSE(store.KeyExists(std::string(kKey) + "\\Sub\\Deeper"));
  EXPECT_TRUE(store.KeyExists(kKey));
}

TEST(Registry, AbsentFileIsAnEmptyStore) {
  qxtest::TempDir dir;
  RegistryStore store(dir / "none.json", false);
  EXPECT_FALSE(store.KeyExists(kKey));
  EXPECT_EQ(store.ReadInteger(kKey, "Language"), std::nullopt);
  // Reading must not make the file; only a change does.
  EXPECT_FALSE(std::filesystem::exists(dir / "none.json"));
}

TEST(Registry, DamagedFileIsReportedAndNeverOverwritten) {
  // Each text: how the file is damaged, in German and in English.
  struct Case {
    const char* text;
    const char* german;
    const char* english;
  };
  // Byte positions count from one: in "{ not json" the n is the third byte, while an empty text
  // has none and is reported at 0. The later texts are valid JSON and fail on their content.
  // 4294967296 is 2^32, too large for 32 bits even without a sign; the g in "0g" is no hex digit;
  // and the keys A and a are one key, named in the message as the second one spells it.
  const Case cases[] = {
      {"", "ungültiger Wert an Byte 0", "illegal value at byte 0"},
      {"x", "ungültiger Wert an Byte 1", "illegal value at byte 1"},
      {"{ not json", "nicht abgeschlossenes Objekt an Byte 3", "unterminated object at byte 3"},
      {"[1,2]", "kein Registry-Objekt", "no store object"},
      {R"({"format":"something else","version":1,"keys":[]})", "keine Registry-Datei", "not a registry file"},
      {R"({"format":"Quellix registry","version":7,"keys":[]})", "unbekannte Version", "unknown version"},
      {R"({"format":"Quellix registry","version":1,"keys":[{"key":"A","values":[{"name":"x","type":"integer","data":1.5}]}]})",
       "Wert \"x\" ist keine 32-Bit-Ganzzahl", "value \"x\" is no 32-bit integer"},
      {R"({"format":"Quellix registry","version":1,"keys":[{"key":"A","values":[{"name":"x","type":"integer","data":4294967296}]}]})",
       "Wert \"x\" ist keine 32-Bit-Ganzzahl", "value \"x\" is no 32-bit integer"},
      {R"({"format":"Quellix registry","version":1,"keys":[{"key":"A","values":[{"name":"x","type":"binary","data":"0g"}]}]})",
       "Wert \"x\" hat fehlerhafte Bytes", "value \"x\" has broken bytes"},
      {R"({"format":"Quellix registry","version":1,"keys":[{"key":"A","values":[{"name":"x","type":"float","data":1}]}]})",
       "Wert \"x\" hat einen unbekannten Typ", "value \"x\" has an unknown type"},
      {R"({"format":"Quellix registry","version":1,"keys":[{"key":"A","values":[]},{"key":"a","values":[]}]})",
       "Schlüssel \"a\" doppelt", "key \"a\" twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qxtest::TempDir dir;
    const auto file = dir.Write("r.json", c.text);
    RegistryStore store(file, false);
    // The error is kept beyond the catch block because its text is asked for twice, once in each
    // language.
    std::optional<RegistryError> error;
    SetActiveTranslationLanguage(kLanguageEnglish);
    try {
      store.Load();
      // Reached only when Load did not throw; FAIL also leaves the test, so the remaining cases do
      // not run.
      FAIL() << "damaged file was accepted";
    } catch (const RegistryError& e) {
      error = e;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Facts().Problem, platform::RegistryProblem::Damaged);
    EXPECT_EQ(error->Facts().File, file);
    // Told in the language active when the message is made, whatever it was at the throw.
    EXPECT_EQ(error->Text(), "The registry file \"" + file.string() + "\" is damaged (" + c.english +
                                 "); it was left as it is.");
    SetActiveTranslationLanguage(kLanguageGerman);
    EXPECT_EQ(error->Text(), "Die Registry-Datei \"" + file.string() + "\" ist beschädigt (" + c.german +
                                 "); sie wurde unverändert gelassen.");
    // A write would have to build on the old contents. As these cannot be read, it is refused too,
    // and the file keeps its bytes.
    EXPECT_THROW(store.WriteInteger(kKey, "Language", 1), RegistryError);
    EXPECT_EQ(qxtest::ReadAll(file), c.text);
  }
}

TEST(Registry, ReadOnlyMachineRootRefusesChanges) {
  qxtest::TempDir dir;
  ScopedEnv where(platform::kRegistryDirVariable, dir.path().string());
  {
    // This setting is confined to the inner block, so the machine store made after it is expected
    // to be writable again.
    ScopedEnv readOnly(platform::kRegistryReadOnlyVariable, "1");
    RegistryStore machine(RegistryRoot::LocalMachine);
    EXPECT_TRUE(machine.ReadOnly());
    EXPECT_THROW(machine.WriteText(kKey, "DocPath", "x"), RegistryError);
    // The refusal comes before anything is written, so not even an empty file appears.
    EXPECT_FALSE(std::filesystem::exists(machine.FileName()));
    // The user root stays writable.
    RegistryStore user(RegistryRoot::CurrentUser);
    EXPECT_FALSE(user.ReadOnly());
    user.WriteInteger(kKey, "Language", 1);
    EXPECT_EQ(user.ReadInteger(kKey, "Language"), 1);
  }
  RegistryStore machine(RegistryRoot::LocalMachine);
  EXPECT_FALSE(machine.ReadOnly());
  machine.WriteText(kKey, "DocPath", "x");
  EXPECT_EQ(machine.ReadText(kKey, "DocPath"), "x");
}

// Runs `check` as a user who may not write `folder`: as root in a child process that gave
// up its rights, else with the folder's write permission taken away for the time of the
// check. The check's result; nullopt when no such user can be had.
std::optional<bool> AsUserWithoutWriteRights(const std::filesystem::path& folder,
                                              const std::function<bool()>& check) {
  namespace fs = std::filesystem;
  // Others may read and enter the folder, since the child has to reach the files under its new
  // identity, but they get no write right.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  // Root is not held back by permission bits, so taking the write right away would prove nothing
  // there; that case needs the child process.
  if (geteuid() != 0) {
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    const bool ok = check();
    // The right is given back because the folder still has to be used, and emptied, after the
    // check.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    return ok;
  }
  pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    // The group goes first: once the user is changed, the process may no longer change its group.
    // Code 77 stands apart from the 0 and 1 of the check and says that it never ran.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
    // _exit skips destructors and exit handlers, so the child does not remove the temporary folder
    // that the parent still uses.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

TEST(Registry, MachineRootInAFolderWithoutWriteRightsIsReadOnly) {
  qxtest::TempDir dir;
  ScopedEnv where(platform::kRegistryDirVariable, dir.path().string());
  // The variable is unset here, so a read-only answer can come only from the folder's rights.
  ScopedEnv readOnly(platform::kRegistryReadOnlyVariable, std::nullopt);
  // Written while the rights are still there, so that the restricted user has a value to read.
  RegistryStore(RegistryRoot::LocalMachine).WriteText(kKey, "DocPath", "/docs/");
  // The child may run as another user and must be able to read this file.
  std::filesystem::permissions(RegistryFile(RegistryRoot::LocalMachine),
                               std::filesystem::perms::others_read, std::filesystem::perm_options::add);

  // All conditions are joined into one bool because a child process can pass back no more than its
  // exit code.
  const auto result = AsUserWithoutWriteRights(dir.path(), [] {
    RegistryStore machine(RegistryRoot::LocalMachine);
    RegistryStore user(RegistryRoot::CurrentUser);
    bool refused = false;
    try {
      // The text differs from the stored one, so reading "/docs/" afterwards shows that the
      // refused write changed nothing.
      machine.WriteText(kKey, "DocPath", "/elsewhere/");
    } catch (const RegistryError&) {
      refused = true;
    }
    // Readable, refused as read-only, and the user root still reports its own failures.
    return machine.ReadOnly() && refused && machine.ReadText(kKey, "DocPath") == "/docs/" &&
           !user.ReadOnly();
  });
  if (!result) GTEST_SKIP() << "no user without write rights available";
  EXPECT_TRUE(*result);

  // A folder that does not exist yet counts by the folder it would be made in.
  ScopedEnv below(platform::kRegistryDirVariable, (dir / "new" / "sub").string());
  // Neither "new" nor "sub" exists, so the answer comes from the temporary folder above them,
  // which is writable again.
  EXPECT_FALSE(RegistryStore(RegistryRoot::LocalMachine).ReadOnly());
}

TEST(Registry, EnvironmentMovesBothRoots) {
  qxtest::TempDir dir;
  ScopedEnv where(platform::kRegistryDirVariable, dir.path().string());
  // The variable names only the folder; each root has its own file in it.
  EXPECT_EQ(platform::RegistryFile(RegistryRoot::CurrentUser), dir / "HKEY_CURRENT_USER.json");
  EXPECT_EQ(platform::RegistryFile(RegistryRoot::LocalMachine), dir / "HKEY_LOCAL_MACHINE.json");
}

// Runs `work(index)` in `count` child processes that start together and returns each
// child's exit code (-1 for one that did not exit normally).
std::vector<int> RunInProcesses(int count, const std::function<int(int)>& work) {
  // The pipe is a starting gate. Nobody writes to it: the children block in read until the last
  // write end is closed.
  int start[2];
  if (pipe(start) != 0) return {};
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      // Each child inherits a copy of the write end. If it kept that copy open, its own read would
      // never see the end of the pipe.
      close(start[1]);
      char c;
      (void)!read(start[0], &c, 1);  // returns when the parent closes its end
      _exit(work(i));
    }
    if (pid > 0) children.push_back(pid);
  }
  close(start[0]);
  // This closes the last write end and releases all children together. It must come after the last
  // fork, for a common start, and before waitpid, or parent and children would wait for each
  // other.
  close(start[1]);
  std::vector<int> codes;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  // With four asked for and three started, the fourth code becomes -1, so the callers' checks fail
  // instead of passing over it.
  codes.resize(static_cast<size_t>(count), -1);  // a child that could not be started
  return codes;
}

// The name of the i-th value that writer w writes.
std::string ValueOfWriter(int w, int i) { return "W" + std::to_string(w) + "_" + std::to_string(i); }

TEST(Registry, ConcurrentWritersLoseNothing) {
  qxtest::TempDir dir;
  const auto file = dir / "r.json";
  constexpr int kWriters = 4;
  constexpr int kWrites = 15;
  const auto codes = RunInProcesses(kWriters, [&](int w) {
    try {
      // Each child opens its own store, as separate programs would, so they meet only at the file.
      RegistryStore store(file, false);
      // The names differ between writers, so a value goes missing only if a process writes back
      // contents it read before another one's change. Writer 2 stores 207 as W2_7, for example.
      for (int i = 0; i < kWrites; ++i)
        store.WriteInteger(kKey, ValueOfWriter(w, i), w * 100 + i);
    } catch (...) {
      return 1;
    }
    return 0;
  });
  for (int code : codes) EXPECT_EQ(code, 0);
  const RegistryData data = RegistryStore(file, false).Load();
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kWrites; ++i)
      EXPECT_EQ(data.ReadInteger(kKey, ValueOfWriter(w, i)), w * 100 + i);
}

// Many programs changing values at the same moment: each change waits its turn, none is
// refused, and a read-modify-write of one shared value loses no step.
TEST(Registry, EveryChangeOfManyProcessesAtOnceIsKept) {
  qxtest::TempDir dir;
  const auto file = dir / "r.json";
  constexpr int kWriters = 8;
  constexpr int kWrites = 40;
  const auto codes = RunInProcesses(kWriters, [&](int w) {
    RegistryStore store(file, false);
    // The count doubles as the exit code. It is at most 2 * 40 = 80, which fits the eight bits an
    // exit status has.
    int refused = 0;
    for (int i = 0; i < kWrites; ++i) {
      try {
        store.WriteText(kKey, ValueOfWriter(w, i),
                        std::to_string(w * 1000 + i));
      } catch (const RegistryError&) {
        ++refused;
      }
      try {
        // Reading and writing happen inside one Change. As separate calls, two processes could
        // read the same number and one step would be lost.
        store.Change([](RegistryData& d) {
          d.WriteInteger(kKey, "Counter", d.ReadInteger(kKey, "Counter").value_or(0) + 1);
        });
      } catch (const RegistryError&) {
        ++refused;
      }
    }
    return refused;
  });
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(codes[w], 0) << "writer " << w << " had changes refused";
  const RegistryData data = RegistryStore(file, false).Load();
  EXPECT_EQ(data.ReadInteger(kKey, "Counter"), kWriters * kWrites);
  // The 8 * 40 = 320 values of the writers and the shared counter make 321.
  EXPECT_EQ(data.ValueNames(kKey).size(), static_cast<size_t>(kWriters * kWrites + 1));
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kWrites; ++i)
      EXPECT_EQ(data.ReadText(kKey, ValueOfWriter(w, i)),
                std::to_string(w * 1000 + i));
  // Only the store and its lock file are left: no temporary file of any writer.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(Registry, ChangeThatThrowsLeavesTheFile) {
  qxtest::TempDir dir;
  RegistryStore store(dir / "r.json", false);
  store.WriteInteger(kKey, "Language", 1);
  const std::string before = qxtest::ReadAll(dir / "r.json");
  // The function alters the data before it throws, so an unchanged file shows that Change saves
  // only after the function has returned normally.
  EXPECT_THROW(store.Change([](RegistryData& d) {
    d.WriteInteger(kKey, "Language", 0);
    throw std::runtime_error("stop");
  }), std::runtime_error);
  EXPECT_EQ(qxtest::ReadAll(dir / "r.json"), before);
}

// A store that cannot be written tells why, in the language of the program's texts.
TEST(Registry, AFailedWriteTellsWhyInTheActiveLanguage) {
  qxtest::TempDir dir;
  RegistryStore store(dir / "r.json", false);
  // Written without the limit, so that there are good contents for the failed writes to leave
  // alone.
  store.WriteInteger(kKey, "Language", 1);
  const std::string before = qxtest::ReadAll(dir / "r.json");
  const std::string file = (dir / "r.json").string();
  for (const auto& [language, text] :
       {std::pair{kLanguageGerman, "Die Datei konnte nicht geschrieben werden: " + file + "\nDie Datei ist zu groß."},
        std::pair{kLanguageEnglish, "The file could not be written: " + file + "\nThe file is too large."}}) {
    SetActiveTranslationLanguage(language);
    std::string error;
    try {
      // The limit is below the 100 characters to be stored, so the write must fail. It lives only
      // inside the try block, so the work after it is not held back.
      const qxtest::FileSizeLimit limit(16);
      store.WriteText(kKey, "DocPath", std::string(100, 'x'));
    } catch (const RegistryError& e) {
      error = e.what();
    }
    // If nothing was thrown, the text is still empty and the comparison fails.
    EXPECT_EQ(error, text);
  }
  // The language outlives this test, so it is set back for those that run later.
  SetActiveTranslationLanguage(kLanguageGerman);
  EXPECT_EQ(qxtest::ReadAll(dir / "r.json"), before);
}

}  // namespace
