// The mode's saved-game file in the current player's folder: written whole
// (the file layer replaces it atomically), read back all or nothing.
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/player/Profile.h"
#include "hostkit/log/Log.h"

namespace Vilo {

std::string Board::SavedGamePath(const Profile& profile, const std::wstring& name) {
    if (name.empty()) return {};
    return Profile::DataPath(Profile::GetProfileDir(profile.mName) + "\\" + ToString(name));
}

std::string Board::GetSavedGamePath(bool preReplay) {
    const Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr ? SavedGamePath(*profile, GetSavedGameName(preReplay)) : std::string();
}

bool Board::ResumesPreReplay(const Profile& profile, int mode) {
    return mode >= 0 && mode < Profile::kNumModes && profile.mReplayStates[mode] == 2;
}

bool Board::ReadSavedGameFile(const std::string& path, Serialiser& file) {
    return !path.empty() && gApp != nullptr && gApp->FileExists(path) && gApp->ReadBufferFromFile(path, &file);
}

bool Board::SaveGame(bool preReplay) {
    mInSaveLoad = true;
    const std::string path = GetSavedGamePath(preReplay);
    if (path.empty() || gApp == nullptr) {
        mInSaveLoad = false;
        return false;
    }
    Serialiser temporary;
    Serialiser& target = preReplay ? mPreReplayState : temporary;
    if (!preReplay && mInReplay && mPreReplayState.GetDataLen() > 0) {
        // A replay shows a move again on a rewound board: the game is the
        // one the replay started from, which it goes back to at its end.
        target = mPreReplayState;
    } else if (!SaveGame(target)) {
        // Busy: store the last consistent state, the one before the latest move.
        const Serialiser& snapshot = mMoveDataVector.empty() ? mPreMoveSnapshot : mMoveDataVector.back().mSnapshot;
        if (snapshot.GetDataLen() == 0) {
            mInSaveLoad = false;
            return false;
        }
        target = snapshot;
    }
    const bool written = gApp->WriteBufferToFile(path, &target);
    if (!written) hostkit::log::Write(hostkit::log::Stream::Err, "Saving the game to " + path + " failed");
    // The statistics the save committed are stored with the game, so a start
    // after the process ended finds the two agreeing.
    if (written) SavedGameWritten(target);
    if (Profile* profile = boardapp::CurrentProfile(); written && profile != nullptr) profile->WriteProfile();
    mInSaveLoad = false;
    return written;
}

bool Board::LoadGame() {
    Profile* profile = boardapp::CurrentProfile();
    const int mode = gApp != nullptr ? gApp->mGameMode : 0;
    const bool preReplay = profile != nullptr && ResumesPreReplay(*profile, mode);
    if (preReplay) profile->mReplayStates[mode] = 0;
    const std::string path = GetSavedGamePath(preReplay);
    Serialiser file;
    if (!ReadSavedGameFile(path, file)) return false;
    if (LoadGame(file, true)) return true;
    hostkit::log::Write(hostkit::log::Stream::Err, "Saved game " + path + " not loaded: " + file.GetReadError());
    return false;
}

bool Board::HasSavedGame() {
    const std::string path = GetSavedGamePath(false);
    return !path.empty() && gApp != nullptr && gApp->FileExists(path);
}

void Board::DeleteSavedGame() {
    const std::string path = GetSavedGamePath(false);
    if (!path.empty() && gApp != nullptr && gApp->FileExists(path)) gApp->EraseFile(path);
}

} // namespace Vilo
