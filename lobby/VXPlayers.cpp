/*
 * Keeps the list of player profiles and the one signed-in player, and puts every saved change on
 * disk before it touches memory. Adding, deleting and changing a player each build a full copy of
 * the list through SaveVariant with the change already applied, write that copy, and alter the
 * live list only when the write succeeds. A rename also gathers each casino's renamed statistics
 * text into the same save. A file that was only partly read blocks all later saves, and current_
 * points into the list, so a reload or delete clears it first.
 */
#include "lobby/VXPlayers.h"

#include "core/Log.h"
#include "core/StrUtils.h"
#include "framework/VXListBox.h"
#include "framework/VXWidgets.h"
#include "lobby/VXCasino.h"
#include "platform/Files.h"

// ---------------------------------------------------------------------------------------
// TVXPlayer

const XMLClassInfo& TVXPlayer::StaticXMLClass() {
  // The bank goes through its accessors so that a record without one is known.
  static const XMLClassInfo info = XMLClassBuilder<TVXPlayer, TTSYXMLCollectionItem>("TVXPlayer")
                                       .Prop("PlayerName", &TVXPlayer::PlayerName)
                                       .Prop("Password", &TVXPlayer::Password)
                                       .Prop("FirstName", &TVXPlayer::FirstName)
                                       .Prop("LastName", &TVXPlayer::LastName)
                                       .Prop("PictureID", &TVXPlayer::PictureID)
                                       .Prop("Bank", &TVXPlayer::GetBank, &TVXPlayer::SetBank)
                                       .Prop("Rank", &TVXPlayer::Rank);
  return info;
}

// SetBank is the bank's XML setter, so setting bankRead_ here lets SetXMLBody tell whether the
// record carried a bank at all.
void TVXPlayer::SetBank(uint32_t value) {
  Bank = value;
  bankRead_ = true;
}

bool TVXPlayer::SetXMLBody(std::string_view body) {
  // The flag is reset before the base read so that a bank read for an earlier record cannot hide a
  // missing one. The throw comes after the read, so other fields may already have been set.
  bankRead_ = false;
  const bool complete = TTSYXMLCollectionItem::SetXMLBody(body);
  if (!bankRead_) throw EXMLException("player " + PlayerName + " has no bank value");
  return complete;
}

void TVXPlayer::AssignProfile(const TVXPlayer& other) {
  PlayerName = other.PlayerName;
  Password = other.Password;
  FirstName = other.FirstName;
  LastName = other.LastName;
  PictureID = other.PictureID;
}

// ---------------------------------------------------------------------------------------
// TVXPlayers

const XMLClassInfo& TVXPlayers::StaticXMLClass() {
  static const XMLClassInfo info = XMLClassBuilder<TVXPlayers, TTSYXMLCollection>("TVXPlayers").Items<TVXPlayer>();
  return info;
}

namespace {

// Copies the profile, bank and rank but not the Statistics pointer, so the copies built for saving
// never carry one.
void CopyPlayer(const TVXPlayer& from, TVXPlayer& to) {
  to.AssignProfile(from);
  to.Bank = from.Bank;
  to.Rank = from.Rank;
}

// Names and passwords are trimmed here, so every later check such as emptiness, length or a taken
// name sees the trimmed text.
void ApplyProfile(const TVXPlayerProfile& profile, TVXPlayer& to) {
  to.PlayerName = vx::Trim(profile.PlayerName);
  to.Password = vx::Trim(profile.Password);
  to.FirstName = vx::Trim(profile.FirstName);
  to.LastName = vx::Trim(profile.LastName);
  to.PictureID = profile.PictureID;
}

}  // namespace

bool TVXPlayers::SetXMLBody(std::string_view body) {
  // Reading replaces the items current_ pointed into.
  current_ = nullptr;
  return TTSYXMLCollection::SetXMLBody(body);
}

// The name is trimmed before it is measured: with MaxNameLength 9, "  Bob  " counts as 3, and
// "Alexandria" at 10 is too long.
bool TVXPlayers::NameTooLong(std::string_view name) { return vx::Trim(std::string(name)).size() > MaxNameLength; }

void TVXPlayers::LimitNameEntry(TVXEdit* edit) {
  if (!edit) return;
  // Any OnKeyDown handler the edit already had is replaced. Once the caption holds MaxNameLength
  // characters, only keys that PrintableKey maps to a nonzero value are swallowed, so editing keys
  // still work.
  edit->OnKeyDown = [edit](TVXComponent*, uint16_t& key, TShiftState shift) {
    if (edit->Caption().size() >= MaxNameLength && TVXEdit::PrintableKey(key, shift) != 0) key = 0;
  };
}

bool TVXPlayers::LoadFromFile() {
  // Without a file the list stays as it is; anything else by its name (a pipe, a link to
  // nothing) is a file that cannot be read.
  if (FileName.empty() || !vx::PathExists(FileName)) return true;
  // Cleared before reading, because a successful load replaces every player.
  current_ = nullptr;
  if (TTSYXMLCollection::LoadFromFile(FileName)) return true;
  // What was read may be only part of the list: saving it would lose the rest.
  savesBlocked_ = true;
  Log("ERROR: " + FileName + " could not be read and is not saved again in this run");
  return false;
}

std::string TVXPlayers::JournalFile() const {
  // An empty FileName gives an empty journal path; otherwise the journal lies in the same folder
  // as the players file.
  return FileName.empty() ? std::string() : vx::ExtractFilePath(FileName) + "saves.journal";
}

bool TVXPlayers::WriteFile(const TVXPlayers& list) const {
  // A list without a file is kept in memory only.
  if (FileName.empty()) return true;
  if (savesBlocked_) {
    Log("ERROR: Cannot save the players: " + FileName + " could not be read and is kept as it is");
    return false;
  }
  return vx::SaveProgress(&list, nullptr, {});
}

bool TVXPlayers::SaveToFile() const { return WriteFile(*this); }

bool TVXPlayers::SaveVariant(const TVXPlayer* skip, const TVXPlayer* extra, const TVXPlayer* changed,
                             const TVXPlayerProfile* profile, TVXCasinoManager* casinos) const {
  // The copy follows list order with `skip` dropped and `extra` last. For example, [A,B,C] with
  // skip B and extra D is written as [A,C,D].
  TVXPlayers copy;
  for (int i = 0; i < Count(); ++i) {
    const TVXPlayer* p = Items(i);
    if (p == skip) continue;
    TVXPlayer* q = copy.Add();
    CopyPlayer(*p, *q);
    if (p == changed && profile) ApplyProfile(*profile, *q);
  }
  if (extra) CopyPlayer(*extra, *copy.Add());
  copy.FileName = FileName;
  // A list without a file reports success, so changes made in memory still go through.
  if (FileName.empty()) return true;
  // WriteFile logs and returns false here, so a blocked list refuses every change.
  if (savesBlocked_) return WriteFile(copy);
  // The name comparison ignores case, so renaming "bob" to "Bob" moves no statistics.
  if (!casinos || !changed || !profile || vx::SameText(changed->PlayerName, vx::Trim(profile->PlayerName)))
    return vx::SaveProgress(&copy, nullptr, {});
  // A new name: the statistics move with it in the same save.
  std::vector<vx::XMLFileText> statistics;
  // Only casinos whose RenamedPlayerText yields a value add a file to the save.
  for (int i = 0; i < casinos->Count(); ++i)
    if (auto text = casinos->Items(i)->RenamedPlayerText(changed->PlayerName, vx::Trim(profile->PlayerName)))
      statistics.push_back({casinos->Items(i)->StatisticsFile, *text});
  return vx::SaveProgress(&copy, nullptr, std::move(statistics));
}

TVXPlayer* TVXPlayers::FindPlayer(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (vx::SameText(Items(i)->PlayerName, name)) return Items(i);
  return nullptr;
}

bool TVXPlayers::AddPlayer(std::string_view name, std::string_view password, std::string_view firstName,
                           std::string_view lastName, int32_t pictureID) {
  TVXPlayer candidate;
  ApplyProfile({std::string(name), std::string(password), std::string(firstName), std::string(lastName), pictureID},
               candidate);
  candidate.Bank = StartingBank;
  // These checks run on the trimmed candidate, after StartingBank has been set.
  if (candidate.PlayerName.empty() || NameTooLong(candidate.PlayerName) || PlayerExists(candidate.PlayerName))
    return false;
  // The save comes before the append, so a failed write leaves the list unchanged.
  if (!SaveVariant(nullptr, &candidate)) return false;
  CopyPlayer(candidate, *Add());
  return true;
}

bool TVXPlayers::DeletePlayer(std::string_view name) {
  TVXPlayer* player = FindPlayer(name);
  if (!player) return false;
  if (!SaveVariant(player, nullptr)) return false;
  // current_ is dropped before Delete frees the item, so it cannot be left pointing at a freed
  // player.
  if (player == current_) current_ = nullptr;
  Delete(IndexOf(player));
  return true;
}

TChangePlayerResult TVXPlayers::ChangePlayer(TVXPlayer* player, const TVXPlayerProfile& profile,
                                             TVXCasinoManager* casinos) {
  if (!player || IndexOf(player) < 0) return TChangePlayerResult::NotInList;
  const std::string name = vx::Trim(profile.PlayerName);
  if (name.empty()) return TChangePlayerResult::NameEmpty;
  // A name that is already over the limit but unchanged is accepted, so such a player can still
  // edit the other fields. This comparison is case-sensitive.
  if (NameTooLong(name) && name != player->PlayerName) return TChangePlayerResult::NameTooLong;
  // The player itself is skipped, so changing only the case of its own name is allowed.
  for (int i = 0; i < Count(); ++i)
    if (Items(i) != player && vx::SameText(Items(i)->PlayerName, name)) return TChangePlayerResult::NameTaken;
  if (!SaveVariant(nullptr, nullptr, player, &profile, casinos)) return TChangePlayerResult::SaveFailed;
  // Runs after the save succeeded and before ApplyProfile, because the old name is still needed to
  // find the statistics.
  if (casinos && !vx::SameText(player->PlayerName, name))
    for (int i = 0; i < casinos->Count(); ++i) casinos->Items(i)->RenamePlayer(player->PlayerName, name);
  ApplyProfile(profile, *player);
  return TChangePlayerResult::Changed;
}

bool TVXPlayers::Login(std::string_view name, std::string_view password) {
  TVXPlayer* player = FindPlayer(name);
  // The password is compared ignoring case, the same way as the name.
  if (!player || !vx::SameText(player->Password, password)) return false;
  current_ = player;
  return true;
}

int TVXPlayers::GetPlayerNames(std::vector<std::string>& names) const {
  names.clear();
  for (int i = 0; i < Count(); ++i) names.push_back(Items(i)->PlayerName);
  return static_cast<int>(names.size());
}

int TVXPlayers::FillPlayerList(TVXListBox* listBox, bool markCurrent) const {
  // Without a list box, this only returns the count.
  if (!listBox) return Count();
  listBox->Items.Clear();
  const bool mark = markCurrent && current_ != nullptr;
  if (mark) listBox->Items.Add("* " + current_->PlayerName)->Data = current_;
  for (int i = 0; i < Count(); ++i) {
    TVXPlayer* p = Items(i);
    // Rows are skipped by name, ignoring case. With "Ann" signed in, the rows are "* Ann", then
    // every other player in list order.
    if (mark && vx::SameText(p->PlayerName, current_->PlayerName)) continue;
    listBox->Items.Add(p->PlayerName)->Data = p;
  }
  return Count();
}

void TVXPlayers::ShowPlayerInfo(const TVXPlayer* player, TVXLabel* nameLabel, TVXLabel* bankLabel,
                                TVXImage* pictureImage, TVXLabel* rankLabel) {
  // A null player changes nothing, and each missing control is simply skipped.
  if (!player) return;
  if (nameLabel) nameLabel->SetText(player->PlayerName);
  if (bankLabel) bankLabel->SetText(std::to_string(player->Bank));
  if (rankLabel) rankLabel->SetText(std::to_string(player->Rank));
  if (pictureImage) pictureImage->SetFrame(player->PictureID);
}

namespace vx {

}  // namespace vx
