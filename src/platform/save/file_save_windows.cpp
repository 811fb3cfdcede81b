#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/file_handles_windows.h"
#include "platform/save/file_save.h"
#include "platform/save/kept_rights_windows.h"
#include "platform/save/removal_on_stop_windows.h"
#include "platform/save/report_guard_windows.h"
#include "platform/save/save_paths.h"
#include "platform/save/save_target_windows.h"
#include "platform/save/temporary_file_windows.h"
#include "platform/save/wine_rights_windows.h"
#include "platform/under_wine.h"
#include "platform/windows_file_path.h"
#include "text/wtf8.h"

namespace zelvor {
namespace {

// Writes all of |bytes| to |file|. False on an error.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
    if (!::WriteFile(file, bytes.data(), chunk, &put, nullptr) || put == 0) return false;
    bytes.remove_prefix(put);
  }
  return true;
}

}  // namespace

struct FileSave::Body {
  ~Body() { Discard(); }

  // Renames the temporary file to |path|, replacing a file there when
  // |replace|: kNameTaken when it may not and one is there.
  SaveResult PutInPlace(std::wstring_view path, bool replace) {
    const DWORD error = temporary.MoveTo(path, replace);
    if (error == ERROR_SUCCESS) return SaveResult::kSaved;
    if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      return SaveResult::kNameTaken;
    }
    return Discard();
  }

  // Gives the temporary file a new file's rights and flushes it; under Wine
  // it is first remade as any new file is (wine_rights_windows.h).
  bool SealAsNewFile() {
    sealed = true;
    return written && (!RunsUnderWine() || temporary.RemakeAsAnyNewFile()) &&
           GiveNewFileRights(temporary.handle()) && ::FlushFileBuffers(temporary.handle());
  }

  // Under Wine: writes the bytes composed through the old file, when the
  // path still names it and it may be written; a request to stop waits
  // until they are written whole. The save is over.
  SaveResult WriteThroughOldFile() {
    sealed = true;
    const HANDLE named = OpenToQuery(temporary.target());
    const bool same = AreSameFile(named, in_place);
    if (named != INVALID_HANDLE_VALUE) ::CloseHandle(named);
    const DWORD old = ::GetFileAttributesW(temporary.target().c_str());
    bool saved = written && same && old != INVALID_FILE_ATTRIBUTES &&
                 !(old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    if (saved) {
      StopLock held;
      saved = WriteThrough(temporary.handle(), in_place);
    }
    Discard();
    return saved ? SaveResult::kSaved : SaveResult::kFailed;
  }

  // Ends the save, failed: the temporary file is removed, a device or the
  // old file closed.
  SaveResult Discard() {
    temporary.Remove();
    if (in_place != INVALID_HANDLE_VALUE)
      ::CloseHandle(std::exchange(in_place, INVALID_HANDLE_VALUE));
    way = SaveWay::kRefused;
    return SaveResult::kFailed;
  }

  SaveWay way = SaveWay::kRefused;
  TemporaryFile temporary;  // kTemporaryFile, kThroughOldFile: the file written
  // kInPlace: the device or pipe written; kThroughOldFile: the file replaced
  HANDLE in_place = INVALID_HANDLE_VALUE;
  bool written = true;  // every write so far succeeded
  bool sealed = false;  // the temporary file took its rights and went to disk
  SparedFile spared;    // the file Finish never replaces (WouldReplace)
};

FileSave FileSave::Replacing(std::string_view path) {
  auto body = std::make_unique<Body>();
  const SaveTarget target = FindSaveTarget(path);
  body->in_place = target.in_place;
  if (target.way == SaveWay::kInPlace) {
    body->way = SaveWay::kInPlace;
  } else if (target.way != SaveWay::kRefused && body->temporary.CreateBeside(target.file)) {
    body->way = target.way;
  }
  return FileSave(std::move(body));
}

FileSave FileSave::NewBeside(std::string_view path) {
  auto body = std::make_unique<Body>();
  if (body->temporary.CreateBeside(WindowsFilePath(path))) body->way = SaveWay::kTemporaryFile;
  return FileSave(std::move(body));
}

void FileSave::Write(std::string_view bytes) {
  const HANDLE handle =
      body_->way == SaveWay::kInPlace ? body_->in_place : body_->temporary.handle();
  if (handle != INVALID_HANDLE_VALUE && !body_->sealed) {
    body_->written = body_->written && WriteAll(handle, bytes);
  }
}

SaveResult FileSave::Finish() {
  Body& body = *body_;
  if (body.way == SaveWay::kInPlace) {
    const bool written =
        ::CloseHandle(std::exchange(body.in_place, INVALID_HANDLE_VALUE)) && body.written;
    body.way = SaveWay::kRefused;
    return written ? SaveResult::kSaved : SaveResult::kFailed;
  }
  if (body.way == SaveWay::kThroughOldFile && !body.sealed) return body.WriteThroughOldFile();
  if (body.way != SaveWay::kTemporaryFile || body.sealed) return body.Discard();
  TemporaryFile& temporary = body.temporary;
  if (RunsUnderWine()) {
    // Nothing was there when the save began; nothing is replaced now.
    if (!body.SealAsNewFile()) return body.Discard();
    const SaveResult put = body.PutInPlace(temporary.target(), false);
    return put == SaveResult::kNameTaken ? body.Discard() : put;
  }
  body.sealed = true;
  if (!body.written || !GiveRightsOfReplaced(temporary.target(), temporary.handle()) ||
      !::FlushFileBuffers(temporary.handle()) || IsSparedFileAt(temporary.target(), body.spared)) {
    return body.Discard();
  }
  return body.PutInPlace(temporary.target(), true);
}

SaveResult FileSave::FinishAs(std::string_view file_name) {
  Body& body = *body_;
  if (body.way != SaveWay::kTemporaryFile) return body.Discard();
  TemporaryFile& temporary = body.temporary;
  if (!body.sealed && !body.SealAsNewFile()) return body.Discard();
  // A bare name, joined to the folder as it is: made full on its own it
  // would be taken from the current folder.
  const std::u16string name = Utf16FromWtf8(file_name);
  return body.PutInPlace(std::wstring(FolderOf<wchar_t>(temporary.target(), PathStyle::kWindows)) +
                             std::wstring(name.begin(), name.end()),
                         false);
}

FileSave::FileSave(std::unique_ptr<Body> body) : body_(std::move(body)) {}
FileSave::FileSave(FileSave&&) noexcept = default;
FileSave& FileSave::operator=(FileSave&&) noexcept = default;
FileSave::~FileSave() = default;

bool FileSave::WritesInPlace() const { return body_->way == SaveWay::kInPlace; }

bool FileSave::WouldReplace(std::FILE* file) const {
  if (body_->way != SaveWay::kTemporaryFile && body_->way != SaveWay::kThroughOldFile) return false;
  body_->spared = SparedFileOf(file);
  return IsSparedFileAt(body_->temporary.target(), body_->spared) ||
         (body_->way == SaveWay::kThroughOldFile && IsOpenAs(body_->in_place, file));
}

}  // namespace zelvor
