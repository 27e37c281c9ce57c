// The options object: values of a fresh start, the forced options after every load (also a
// failed one), the round trip through "settings.xml", failing saves, and the folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/Log.h"
#include "framework/VXSettings.h"
#include "platform/Files.h"
#include "support/TempDir.h"
#include "xmlstore/XMLStore.h"

namespace fs = std::filesystem;

namespace {

// A temporary program folder with an empty systemp subfolder. dir is a member, so it already
// exists when the constructor body creates systemp.
struct Folder {
  vxtest::TempDir dir;
  // Ends in a slash; the folder tests append their parts straight after it.
  std::string Program() const { return dir.Str() + "/"; }
  std::string Temp() const { return dir.File("systemp"); }
  std::string SettingsFile() const { return dir.File("settings.xml"); }
  Folder() { fs::create_directories(dir.Path() / "systemp"); }
};

}  // namespace

TEST(Settings, AFreshStartHasSoundAndMusicOffAtVolumeZeroAndTheForcedOptions) {
  Folder f;
  // No settings.xml exists, so these are the fresh values with the forced options applied.
  TVXSetting s(f.Program(), f.Temp());
  EXPECT_FALSE(s.optSoundEnabled);
  EXPECT_FALSE(s.optMusicEnabled);
  EXPECT_EQ(s.optSoundVolume, 0);
  EXPECT_EQ(s.optMusicVolume, 0);
  EXPECT_FALSE(s.optFullScreen);
  EXPECT_FALSE(s.optMouseTrail);
  EXPECT_FALSE(s.optCardEffects);
  EXPECT_TRUE(s.optAntialias);
  EXPECT_TRUE(s.optVSync);
  EXPECT_FALSE(s.optParticleEffects);
  EXPECT_FALSE(s.optSceneEffects);
  EXPECT_TRUE(s.optAutoLoginPlayerName.empty());
  EXPECT_FALSE(vx::FileExists(f.SettingsFile()));  // loading writes nothing
}

TEST(Settings, RoundTripKeepsEveryOptionAndForcesFourOfThemAtEveryLoad) {
  Folder f;
  {
    TVXSetting s(f.Program(), f.Temp());
    s.optFullScreen = true;
    s.optMouseTrail = true;
    s.optSoundEnabled = false;
    s.optMusicEnabled = false;
    s.optSoundVolume = 37;
    s.optMusicVolume = -5;
    s.optCardEffects = true;
    // The four forced options are saved opposite to their forced values.
    s.optAntialias = false;
    s.optVSync = false;
    s.optParticleEffects = true;
    s.optSceneEffects = true;
    // The XML markup characters in these strings must come back unchanged.
    s.optAutoLoginPlayerName = "Ann <&> \"Lee\"";
    s.optAutoLoginPlayerPassword = "p&ss";
    ASSERT_TRUE(s.Save());
  }
  const std::string xml = vxtest::TempDir::ReadFile(f.SettingsFile());
  // rfind from position 0 is a prefix test: the file starts with the root element.
  EXPECT_EQ(xml.rfind("<VXSetting>", 0), 0u) << xml;
  EXPECT_NE(xml.find("<optVSync>False</optVSync>"), std::string::npos);  // saved as set
  TVXSetting s(f.Program(), f.Temp());
  EXPECT_TRUE(s.optFullScreen);
  EXPECT_TRUE(s.optMouseTrail);
  EXPECT_FALSE(s.optSoundEnabled);
  EXPECT_FALSE(s.optMusicEnabled);
  EXPECT_EQ(s.optSoundVolume, 37);
  EXPECT_EQ(s.optMusicVolume, 0);  // a volume is read within 0..100
  EXPECT_TRUE(s.optCardEffects);
  EXPECT_EQ(s.optAutoLoginPlayerName, "Ann <&> \"Lee\"");
  EXPECT_EQ(s.optAutoLoginPlayerPassword, "p&ss");
  // Forced whatever the file says.
  EXPECT_TRUE(s.optAntialias);
  EXPECT_TRUE(s.optVSync);
  EXPECT_FALSE(s.optParticleEffects);
  EXPECT_FALSE(s.optSceneEffects);
}

TEST(Settings, AFileReadOnlyInPartKeepsWhatWasReadWithoutTheForcedValuesAndIsKeptAside) {
  Folder f;
  vxtest::TempDir::WriteFile(f.SettingsFile(),
                             "<VXSetting><optVSync>False</optVSync><optParticleEffects>True</optParticleEffects>"
                             "<optSoundVolume>12</optSoundVolume><optMusicVolume>notanumber</optMusicVolume>"
                             "</VXSetting>");
  // The log is cleared so that the ERROR below can come only from this load.
  vx::ClearLog();
  TVXSetting s(f.Program(), f.Temp());
  // The two values read before the bad volume keep what the file says, not the forced values.
  EXPECT_FALSE(s.optVSync);
  EXPECT_TRUE(s.optParticleEffects);
  EXPECT_EQ(s.optSoundVolume, 12);  // what was read before the fault stays
  EXPECT_EQ(s.optMusicVolume, 0);
  EXPECT_TRUE(vx::LogContains("ERROR"));
  // The damaged file is kept for inspection and nothing is saved in its place in this run.
  EXPECT_TRUE(vx::FileExists(f.SettingsFile() + ".bad"));
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(vx::FileExists(f.SettingsFile()));
}

// Also a folder or a link to nothing in the file's place: told (at start, in a box), never
// taken for a missing file without a word.
TEST(Settings, GarbageAndEmptyFilesLeaveTheFreshValuesAndAreKeptAside) {
  // Five cases: an empty file, binary garbage and a document with another root, plus the markers
  // "folder" and "link". The markers put a directory, or a symlink to a missing file, in the
  // file's place instead of writing text.
  for (const std::string& text : {std::string(), std::string("\x01\x02garbage<"), std::string("<Other/>"),
                                  std::string("folder"), std::string("link")}) {
    Folder f;
    if (text == "folder") fs::create_directories(f.SettingsFile());
    else if (text == "link") fs::create_symlink(f.SettingsFile() + ".gone", f.SettingsFile());
    else vxtest::TempDir::WriteFile(f.SettingsFile(), text);
    int told = 0;
    // Counts only reports that call the file damaged and name the .bad path as where it was kept;
    // exactly one is expected per case.
    vx::SetXMLFileProblemHandler([&](const vx::XMLFileProblem& p) { told += p.Damaged && p.KeptAs == f.SettingsFile() + ".bad"; });
    TVXSetting s(f.Program(), f.Temp());
    // Cleared at once, because the handler refers by reference to told and f, which end with this
    // iteration.
    vx::SetXMLFileProblemHandler(nullptr);
    EXPECT_FALSE(s.optSoundEnabled);
    EXPECT_EQ(s.optMusicVolume, 0);
    EXPECT_EQ(told, 1) << text;
    // Nothing of any kind is left at the file's path.
    EXPECT_FALSE(vx::PathExists(f.SettingsFile())) << text;
    if (text == "folder") {
      EXPECT_TRUE(vx::DirectoryExists(f.SettingsFile() + ".bad"));
    } else if (text != "link") {
      // A file is moved aside byte for byte; the link's content is not checked.
      EXPECT_EQ(vxtest::TempDir::ReadFile(f.SettingsFile() + ".bad"), text);
    }
  }
}

TEST(Settings, AFailedSaveIsLoggedAndLeavesTheOldFile) {
  Folder f;
  TVXSetting s(f.Program(), f.Temp());
  s.optSoundVolume = 1;
  ASSERT_TRUE(s.Save());
  s.optSoundVolume = 2;
  vx::ClearLog();
  // With a rename fault injected, the save fails and is logged, and a new load still reads 1 from
  // the earlier file.
  vx::InjectFileFaultForTests(vx::FileFault::Rename);
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(vx::LogContains("ERROR"));
  TVXSetting again(f.Program(), f.Temp());
  EXPECT_EQ(again.optSoundVolume, 1);

  // A path in a missing folder and an empty path both fail as well.
  s.SettingsFile = f.dir.File("no/such/folder/settings.xml");
  EXPECT_FALSE(s.Save());
  s.SettingsFile.clear();
  EXPECT_FALSE(s.Save());
}

TEST(Settings, FoldersFollowTheProgramFolderAndTheCasino) {
  Folder f;
  TVXSetting s(f.Program(), f.Temp());
  // Built from the program folder with backslash separators. The casino defaults to MakeDefault,
  // and its pak folder is the shared one.
  const std::string p = f.Program();
  EXPECT_EQ(s.ProgramFolder, p);
  EXPECT_EQ(s.SettingsFile, p + "settings.xml");
  EXPECT_EQ(s.PlayersFolder, p + "Players\\");
  EXPECT_EQ(s.PlayersFile, p + "Players\\players.xml");
  EXPECT_EQ(s.PakFolder, p + "Data\\Pak\\");
  EXPECT_EQ(s.DataFolder, p + "Data\\");
  EXPECT_EQ(s.FontsFolder, p + "Data\\Fonts\\");
  EXPECT_EQ(s.CasinosFolder, p + "Casinos\\");
  EXPECT_EQ(s.CasinoName, "MakeDefault");
  EXPECT_EQ(s.CasinoFolder, p + "Casinos\\MakeDefault\\");
  EXPECT_EQ(s.CasinoCommonFolder, p + "Casinos\\MakeDefault\\Common\\");
  EXPECT_EQ(s.CasinoPakFolder, s.PakFolder);
  EXPECT_EQ(s.PakCommonFolder, p + "Data\\Pak\\Common\\");
  // Changing the casino changes both casino folders.
  s.SetCasino("Riviera");
  EXPECT_EQ(s.CasinoFolder, p + "Casinos\\Riviera\\");
  EXPECT_EQ(s.CasinoCommonFolder, p + "Casinos\\Riviera\\Common\\");
  // The temp folder sits under the given system temp folder and is created there.
  EXPECT_EQ(s.TempFolder, f.Temp() + "\\_vxvptmp\\");
  EXPECT_TRUE(vx::DirectoryExists(s.TempFolder));
}

TEST(Settings, TheTemporaryFolderFallsBackBesideTheProgram) {
  Folder f;
  // A file where the folder should go: nothing can be made under it.
  vxtest::TempDir::WriteFile(f.dir.File("blocked"), "x");
  TVXSetting s(f.Program(), f.dir.File("blocked"));
  // The temp folder then goes to Temp under the program folder and is created.
  EXPECT_EQ(s.TempFolder, f.Program() + "Temp\\_vxvptmp\\");
  EXPECT_TRUE(vx::DirectoryExists(s.TempFolder));
}
