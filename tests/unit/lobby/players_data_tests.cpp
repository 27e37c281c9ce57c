// The players' list: its file, byte for byte, money values at the edges of their range, the
// list box rows, signing in, and what adding, deleting and renaming do to the list and the
// file when the file can and cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/Log.h"
#include "framework/VXListBox.h"
#include "framework/VXWidgets.h"
#include "lobby/VXCasino.h"
#include "lobby/VXPlayers.h"
#include "platform/Files.h"
#include "platform/OwnerOnlyFiles.h"
#include "xmlstore/XMLStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Appends a player through Add() and sets only the name and password. It skips AddPlayer's
// trimming, its taken-name check and its save, so names with blanks around them go into the list
// exactly as given.
TVXPlayer* AddRaw(TVXPlayers& list, const std::string& name, const std::string& password = "pw") {
  TVXPlayer* p = list.Add();
  p->PlayerName = name;
  p->Password = password;
  return p;
}

// Collects the names through GetPlayerNames so that a whole list can be compared in one EXPECT_EQ.
std::vector<std::string> Names(const TVXPlayers& list) {
  std::vector<std::string> names;
  list.GetPlayerNames(names);
  return names;
}

// Banks are unsigned in memory but written as signed 32-bit numbers. Elements appear sorted by tag
// name, each followed by CRLF. Apostrophes and angle brackets become hex character references.
TEST(PlayersFile, GoldenFileAndRoundTripOfBanksWrittenNegativeFromTwoToTheThirtyOne) {
  vxtest::TempDir dir;
  TVXPlayers list;
  list.FileName = dir.File("players.xml");
  TVXPlayer* a = AddRaw(list, "Ann", "se<cr>t");
  a->FirstName = "Ann";
  a->LastName = "O'Hara";
  a->PictureID = 3;
  // This is 2^31 + 5. As a signed 32-bit value it is 2147483653 - 4294967296 = -2147483643, which
  // is what the expected text holds.
  a->Bank = 2147483653u;
  a->Rank = 2;
  TVXPlayer* b = AddRaw(list, "Bob", "x");
  // All 32 bits set is written as -1.
  b->Bank = 4294967295u;
  ASSERT_TRUE(list.SaveToFile());

  // Bob's empty first and last names are still written as empty elements, and his unset PictureID
  // and Rank appear as 0.
  const std::string expected =
      "<?xml version = \"1.0\"?><VXPlayers>"
      "<VXPlayer><Bank>-2147483643</Bank>\r\n<FirstName>Ann</FirstName>\r\n"
      "<LastName>O&#x27;Hara</LastName>\r\n<Password>se&#x3C;cr&#x3E;t</Password>\r\n"
      "<PictureID>3</PictureID>\r\n<PlayerName>Ann</PlayerName>\r\n<Rank>2</Rank>\r\n</VXPlayer>\r\n"
      "<VXPlayer><Bank>-1</Bank>\r\n<FirstName></FirstName>\r\n<LastName></LastName>\r\n"
      "<Password>x</Password>\r\n<PictureID>0</PictureID>\r\n<PlayerName>Bob</PlayerName>\r\n"
      "<Rank>0</Rank>\r\n</VXPlayer>\r\n"
      "</VXPlayers>";
  EXPECT_EQ(vxtest::TempDir::ReadFile(list.FileName), expected);

  TVXPlayers back;
  back.FileName = list.FileName;
  ASSERT_TRUE(back.LoadFromFile());
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(0)->Bank, 2147483653u);
  EXPECT_EQ(back.Items(0)->Password, "se<cr>t");
  EXPECT_EQ(back.Items(0)->LastName, "O'Hara");
  EXPECT_EQ(back.Items(0)->PictureID, 3);
  EXPECT_EQ(back.Items(0)->Rank, 2);
  EXPECT_EQ(back.Items(1)->Bank, 4294967295u);
  // Saving what was loaded must reproduce the first file byte for byte, so loading and saving are
  // exact inverses for these values.
  ASSERT_TRUE(back.SaveToFile());
  EXPECT_EQ(vxtest::TempDir::ReadFile(list.FileName), expected);
}

// Every kind of damage: the file is set aside byte for byte, never overwritten, no save
// replaces it in this run (so the money it holds is intact), and the player is told.
TEST(PlayersFile, DamagedFilesAreSetAsideNeverOverwrittenAndTheMoneyStaysIntact) {
  // Builds one player entry holding only a Bank and a PlayerName. The good Bob entry is added
  // after each damaged one, so a single bad player spoils the whole file.
  auto player = [](const std::string& bank, const std::string& name = "Ann") {
    return "<VXPlayer><Bank>" + bank + "</Bank>\r\n<PlayerName>" + name + "</PlayerName>\r\n</VXPlayer>\r\n";
  };
  const std::string head = "<?xml version = \"1.0\"?><VXPlayers>", good = player("2500", "Bob");
  // The cases are a fraction, a digit grouping, one past 2^32 - 1, one below -2^31, trailing
  // letters, an empty bank and a missing bank. Then come NULs before the text and after it, an
  // empty file, blanks only, and a cut-off closing tag. Last are a non-numeric PictureID, a
  // missing closing tag, a wrong root, a second root and text after the root.
  const std::string cases[] = {
      head + player("1000.5") + good + "</VXPlayers>",
      head + player("1,000") + good + "</VXPlayers>",
      head + player("4294967296") + good + "</VXPlayers>",
      head + player("-2147483649") + good + "</VXPlayers>",
      head + player("12abc") + good + "</VXPlayers>",
      head + player("") + good + "</VXPlayers>",
      head + "<VXPlayer><PlayerName>Ann</PlayerName></VXPlayer>" + good + "</VXPlayers>",
      std::string(1, '\0') + head + good + "</VXPlayers>",
      head + good + std::string(4, '\0'),
      std::string(),
      "\r\n ",
      head + good + "</VXPlayers",
      head + "<VXPlayer><Bank>300</Bank><PictureID>x</PictureID><PlayerName>Ann</PlayerName></VXPlayer>" + good + "</VXPlayers>",
      head + good,
      "<Players>" + good + "</Players>",
      head + good + "</VXPlayers><VXPlayers>" + player("7", "Cat") + "</VXPlayers>",
      head + good + "</VXPlayers>\r\n<!-- ok --> trailing",
  };
  // Each case gets its own folder, so a .bad file left by one case cannot be taken for the next
  // case's result.
  for (const std::string& text : cases) {
    vxtest::TempDir dir;
    const std::string file = dir.File("players.xml");
    vxtest::TempDir::WriteFile(file, text);
    std::vector<vx::XMLFileProblem> told;
    // The handler collects every report for this case.
    vx::SetXMLFileProblemHandler([&](const vx::XMLFileProblem& p) { told.push_back(p); });
    TVXPlayers list;
    list.FileName = file;
    // The load must fail and move the file away: the original path is gone afterwards, and its
    // bytes sit in the .bad copy.
    EXPECT_FALSE(list.LoadFromFile()) << text;
    EXPECT_TRUE(list.SavesBlocked());
    // Eve is a new, valid name, and she is still refused while saves are blocked.
    EXPECT_FALSE(list.AddPlayer("Eve", "pw", "", "", 1));
    EXPECT_FALSE(list.SaveToFile());
    // Nothing that must agree with the banks is saved without them.
    EXPECT_FALSE(vx::SaveProgress(&list, nullptr, {{dir.File("casino.xml"), "x"}}));
    EXPECT_FALSE(fs::exists(file)) << text;
    EXPECT_FALSE(fs::exists(dir.File("casino.xml")));
    EXPECT_EQ(vxtest::TempDir::ReadFile(file + ".bad"), text);
    // There is exactly one report per damaged file, even though the add, the save and SaveProgress
    // all failed after the load.
    ASSERT_EQ(told.size(), 1u) << text;
    EXPECT_TRUE(told[0].Damaged);
    EXPECT_EQ(told[0].KeptAs, file + ".bad");
    vx::SetXMLFileProblemHandler(nullptr);
  }
  // The edges of the range still read, negative numbers as the same 32 bits, and hexadecimal.
  vxtest::TempDir dir;
  TVXPlayers list;
  list.FileName = dir.File("players.xml");
  // "$10" is read as hexadecimal, giving 16. "-5" keeps its 32 bits as 4294967296 - 5 =
  // 4294967291, and "-2147483648" becomes 2147483648. The processing instruction after the root is
  // accepted, unlike the trailing text in the damaged cases.
  vxtest::TempDir::WriteFile(list.FileName, head + player("4294967295") + player("$10", "Hex") + player("0", "Zero") +
                                            player("-5", "Neg") + player("-2147483648", "Min") + "</VXPlayers>\r\n<?pi?>");
  ASSERT_TRUE(list.LoadFromFile());
  EXPECT_EQ(list.Items(0)->Bank, 4294967295u);
  EXPECT_EQ(list.Items(1)->Bank, 16u);
  EXPECT_EQ(list.Items(2)->Bank, 0u);
  EXPECT_EQ(list.Items(3)->Bank, 4294967291u);
  EXPECT_EQ(list.Items(4)->Bank, 2147483648u);

  // A pipe or a link to nothing in the file's place is a file that cannot be read.
  for (const bool pipe : {true, false}) {
    vxtest::TempDir other;
    const std::string file = other.File("players.xml");
    // The link points at a ".gone" path that is never created, so it dangles.
    pipe ? void(::mkfifo(file.c_str(), 0600)) : fs::create_symlink(file + ".gone", file);
    int told = 0;
    // Only reports naming the .bad path are counted.
    vx::SetXMLFileProblemHandler([&](const vx::XMLFileProblem& p) { told += p.KeptAs == file + ".bad"; });
    TVXPlayers planted;
    planted.FileName = file;
    EXPECT_FALSE(planted.LoadFromFile());
    // Saving stays refused after the failed load, so nothing new appears at the old path.
    EXPECT_FALSE(planted.SaveToFile());
    vx::SetXMLFileProblemHandler(nullptr);
    EXPECT_EQ(told, 1);
    // fs::exists follows links, so a dangling link that is still present would be reported as
    // absent; the check goes through vx::PathExists instead.
    EXPECT_TRUE(vx::PathExists(file + ".bad") && !vx::PathExists(file));
  }
}

// When no file exists yet, loading succeeds and leaves the players in memory and the signed-in
// player untouched. The Players folder does not exist either.
TEST(PlayersFile, MissingFileChangesNothingAndNamesLoseTheirOuterBlanks) {
  vxtest::TempDir dir;
  TVXPlayers list;
  list.FileName = dir.File("Players/players.xml");
  AddRaw(list, "Kept");
  ASSERT_TRUE(list.Login("kept", "pw"));
  EXPECT_TRUE(list.LoadFromFile());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.CurrentPlayer(), list.Items(0));
  list.Logout();
  // The list is emptied after signing out, so Carl, added next, becomes the only entry and is
  // Items(0) after reloading.
  list.Clear();

  // A list without a file lives in memory only: changes succeed and write nothing.
  TVXPlayers memory;
  // With no FileName set, saving writes nothing and still succeeds.
  EXPECT_TRUE(memory.AddPlayer("Ann", "pw", "", "", 1));
  EXPECT_TRUE(memory.SaveToFile());
  // Loading without a file keeps the one player added in memory.
  EXPECT_TRUE(memory.LoadFromFile());
  EXPECT_EQ(memory.Count(), 1);

  // A name saved with blanks around it loads without them, and only that name signs in.
  AddRaw(list, "  Carl ", " pw ");
  // Saving has to create the missing Players folder for this to succeed.
  ASSERT_TRUE(list.SaveToFile());
  TVXPlayers back;
  back.FileName = list.FileName;
  ASSERT_TRUE(back.LoadFromFile());
  EXPECT_EQ(back.Items(0)->PlayerName, "Carl");
  // The stored password " pw " still matches "PW", so neither its blanks nor its case stop the
  // sign-in.
  EXPECT_TRUE(back.Login("carl", "PW"));
}

TEST(PlayersList, FillPlayerListMarksTheCurrentPlayerFirst) {
  TVXPlayers list;
  AddRaw(list, "Ann");
  AddRaw(list, "Bob");
  AddRaw(list, "Cid");
  // The list box is built with a null parent.
  TVXListBox box(nullptr);
  auto rows = [&] {
    std::vector<std::string> texts;
    for (int i = 0; i < box.Items.Count(); ++i) texts.push_back(box.Items.GetItem(i)->Text);
    return texts;
  };

  // Nobody signed in: marking changes nothing.
  EXPECT_EQ(list.FillPlayerList(&box, true), 3);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));

  ASSERT_TRUE(list.Login("BOB", "pw"));
  EXPECT_EQ(list.FillPlayerList(&box, true), 3);
  // The signed-in player moves to the top with a "* " prefix. The others keep their list order.
  EXPECT_EQ(rows(), (std::vector<std::string>{"* Bob", "Ann", "Cid"}));
  // Each row's Data points at the player object itself, not at a copy, so rows can be mapped back
  // to players after reordering.
  EXPECT_EQ(box.Items.GetItem(0)->Data, list.Items(1));
  EXPECT_EQ(box.Items.GetItem(1)->Data, list.Items(0));
  EXPECT_EQ(box.Items.GetItem(2)->Data, list.Items(2));

  // Refilling replaces the rows; without marking every player is listed in order.
  EXPECT_EQ(list.FillPlayerList(&box, false), 3);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
  EXPECT_EQ(box.Items.GetItem(1)->Data, list.Items(1));
}

TEST(PlayersList, LoginIgnoresCaseOfNameAndPasswordAndKeepsTheCurrentPlayerOnFailure) {
  TVXPlayers list;
  AddRaw(list, "Ann", "Secret");
  AddRaw(list, "Bob", "other");
  EXPECT_EQ(list.CurrentPlayer(), nullptr);
  EXPECT_TRUE(list.Login("aNN", "sECRET"));
  EXPECT_EQ(list.CurrentPlayer(), list.Items(0));
  // Failed sign-ins leave Ann signed in instead of signing her out.
  EXPECT_FALSE(list.Login("Bob", "wrong"));
  EXPECT_FALSE(list.Login("Nobody", "other"));
  // An empty password does not match.
  EXPECT_FALSE(list.Login("Bob", ""));
  EXPECT_EQ(list.CurrentPlayer(), list.Items(0));
  list.Logout();
  EXPECT_EQ(list.CurrentPlayer(), nullptr);
}

TEST(PlayersList, ShowPlayerInfoFillsOnlyTheControlsGiven) {
  TVXPlayers list;
  TVXPlayer* p = AddRaw(list, "Ann");
  // This value is above 2^31 - 1 and must be shown unsigned, not as a negative number.
  p->Bank = 3000000000u;
  p->Rank = 4;
  p->PictureID = 5;
  TVXLabel name(nullptr), bank(nullptr), rank(nullptr);
  TVXImage picture(nullptr);
  TVXPlayers::ShowPlayerInfo(p, &name, &bank, &picture, &rank);
  EXPECT_EQ(name.Caption(), "Ann");
  EXPECT_EQ(bank.Caption(), "3000000000");
  EXPECT_EQ(rank.Caption(), "4");
  // PictureID selects the frame of the image's texture.
  EXPECT_EQ(picture.TextureInfo.Frame(), 5);
  // Null controls are skipped.
  TVXPlayers::ShowPlayerInfo(p, nullptr, nullptr, nullptr, nullptr);
  // A null player leaves the label's earlier caption as it was.
  TVXPlayers::ShowPlayerInfo(nullptr, &name, nullptr, nullptr, nullptr);
  EXPECT_EQ(name.Caption(), "Ann");
}

TEST(PlayersChanges, AddPlayerSavesAtOnceInAPrivateFileAndRefusesTakenNames) {
  vxtest::TempDir dir;
  TVXPlayers list;
  list.FileName = dir.File("Players/players.xml");  // the folder does not exist yet
  // Every text field is trimmed before it is stored.
  ASSERT_TRUE(list.AddPlayer(" Ann ", " pw ", " A ", " B ", 4));
  const TVXPlayer* ann = list.FindPlayer("ann");
  ASSERT_NE(ann, nullptr);
  EXPECT_EQ(ann->PlayerName, "Ann");
  EXPECT_EQ(ann->Password, "pw");
  EXPECT_EQ(ann->FirstName, "A");
  // A new player gets the starting bank and rank 0, and is not signed in.
  EXPECT_EQ(ann->Bank, TVXPlayers::StartingBank);
  EXPECT_EQ(ann->Rank, 0);
  EXPECT_EQ(ann->PictureID, 4);
  EXPECT_EQ(list.CurrentPlayer(), nullptr);
  // The file created by the add can be read only by its owner.
  EXPECT_TRUE(vx::IsOwnerOnlyFile(list.FileName));

  // Names clash regardless of case, and a name of blanks only trims to empty and is refused.
  EXPECT_FALSE(list.AddPlayer("ANN", "x", "", "", 1));
  EXPECT_FALSE(list.AddPlayer("   ", "x", "", "", 1));
  EXPECT_EQ(list.Count(), 1);

  TVXPlayers back;
  back.FileName = list.FileName;
  ASSERT_TRUE(back.LoadFromFile());
  EXPECT_EQ(Names(back), std::vector<std::string>{"Ann"});
  // On disk the starting bank is 1000.
  EXPECT_EQ(back.Items(0)->Bank, 1000u);
}

TEST(PlayersChanges, UnwritableFolderMakesAddingFailAndLeavesNothingBehind) {
  vxtest::TempDir dir;
  // A file where the players folder should be: the folder cannot be made.
  vxtest::TempDir::WriteFile(dir.File("Players"), "not a folder");
  TVXPlayers list;
  list.FileName = dir.File("Players/players.xml");
  // The log is cleared so that the check below sees only this add's messages.
  vx::ClearLog();
  EXPECT_FALSE(list.AddPlayer("Ann", "pw", "", "", 1));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(vx::LogContains("ERROR: "));
  EXPECT_EQ(vxtest::TempDir::ReadFile(dir.File("Players")), "not a folder");
  // The folder holds nothing but the blocking file, so no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(PlayersChanges, FailedWritesChangeNeitherTheListNorTheFile) {
  vxtest::TempDir dir;
  TVXPlayers list;
  list.FileName = dir.File("players.xml");

  // The very first save fails: the file it had to create is removed again.
  vx::InjectFileFaultForTests(vx::FileFault::Rename);
  EXPECT_FALSE(list.AddPlayer("Ann", "pw", "", "", 1));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(fs::exists(list.FileName));
  // The folder is empty, so no temporary file survived the failed rename.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 0);

  ASSERT_TRUE(list.AddPlayer("Ann", "pw", "", "", 1));
  ASSERT_TRUE(list.AddPlayer("Bob", "pw", "", "", 2));
  const std::string saved = vxtest::TempDir::ReadFile(list.FileName);

  // Each kind of fault is paired with a different change (add, delete, rename), and each change
  // must be rolled back in memory.
  vx::InjectFileFaultForTests(vx::FileFault::Write);
  EXPECT_FALSE(list.AddPlayer("Cid", "pw", "", "", 1));
  vx::InjectFileFaultForTests(vx::FileFault::Sync);
  EXPECT_FALSE(list.DeletePlayer("Ann"));
  vx::InjectFileFaultForTests(vx::FileFault::Rename);
  EXPECT_EQ(list.ChangePlayer(list.Items(1), {"Bert", "pw", "", "", 1}), TChangePlayerResult::SaveFailed);
  // Cid was not added, Ann not deleted and Bob not renamed.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(vxtest::TempDir::ReadFile(list.FileName), saved);
  // Failed writes leave the existing file still owner-only.
  EXPECT_TRUE(vx::IsOwnerOnlyFile(list.FileName));
}

TEST(PlayersChanges, DeletePlayerSignsOutTheDeletedPlayerOnly) {
  vxtest::TempDir dir;
  TVXPlayers list;
  list.FileName = dir.File("players.xml");
  ASSERT_TRUE(list.AddPlayer("Ann", "pw", "", "", 1));
  ASSERT_TRUE(list.AddPlayer("Bob", "pw", "", "", 1));
  ASSERT_TRUE(list.AddPlayer("Cid", "pw", "", "", 1));
  ASSERT_TRUE(list.Login("Cid", "pw"));
  EXPECT_FALSE(list.DeletePlayer("Nobody"));
  // Deleting matches names regardless of case. Cid stays signed in because a different player was
  // removed.
  EXPECT_TRUE(list.DeletePlayer("ann"));
  EXPECT_EQ(list.CurrentPlayer(), list.FindPlayer("Cid"));
  // Deleting the signed-in player signs them out.
  EXPECT_TRUE(list.DeletePlayer("CID"));
  EXPECT_EQ(list.CurrentPlayer(), nullptr);

  TVXPlayers back;
  back.FileName = list.FileName;
  ASSERT_TRUE(back.LoadFromFile());
  EXPECT_EQ(Names(back), std::vector<std::string>{"Bob"});
}

TEST(PlayersChanges, RenamingOntoAnotherPlayersNameIsRefused) {
  vxtest::TempDir dir;
  TVXPlayers list;
  list.FileName = dir.File("players.xml");
  ASSERT_TRUE(list.AddPlayer("Ann", "pw", "", "", 1));
  ASSERT_TRUE(list.AddPlayer("Bob", "pw", "", "", 1));
  TVXPlayer* bob = list.FindPlayer("Bob");
  // The bank is changed in memory only. It reaches the file through the later successful
  // ChangePlayer save.
  bob->Bank = 77;

  // Ann's name in another case counts as taken.
  EXPECT_EQ(list.ChangePlayer(bob, {"aNN", "x", "", "", 1}), TChangePlayerResult::NameTaken);
  EXPECT_EQ(list.ChangePlayer(bob, {"  ", "x", "", "", 1}), TChangePlayerResult::NameEmpty);
  TVXPlayer stranger;
  // A player object that is not in the list is refused before its name is checked.
  EXPECT_EQ(list.ChangePlayer(&stranger, {"Zed", "x", "", "", 1}), TChangePlayerResult::NotInList);
  // None of the refused changes touched Bob.
  EXPECT_EQ(bob->PlayerName, "Bob");

  // Its own name in another case is no clash; the bank is not part of the profile.
  EXPECT_EQ(list.ChangePlayer(bob, {" BOB ", " new ", "B", "Z", 6}), TChangePlayerResult::Changed);
  // The name is trimmed, but its new case is kept.
  EXPECT_EQ(bob->PlayerName, "BOB");
  EXPECT_EQ(bob->Password, "new");
  EXPECT_EQ(bob->PictureID, 6);
  EXPECT_EQ(bob->Bank, 77u);
  TVXPlayers back;
  back.FileName = list.FileName;
  ASSERT_TRUE(back.LoadFromFile());
  EXPECT_EQ(Names(back), (std::vector<std::string>{"Ann", "BOB"}));
  // The bank written by the save is the in-memory 77, not a value taken from the profile passed
  // in.
  EXPECT_EQ(back.Items(1)->Bank, 77u);
}

}  // namespace
