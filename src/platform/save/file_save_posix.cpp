#include "platform/save/file_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/drive_c_path.h"
#include "platform/save/kept_rights_posix.h"
#include "platform/save/report_guard_posix.h"
#include "platform/save/save_target_posix.h"
#include "platform/save/temporary_file_posix.h"

namespace zelvor {
namespace {

// Writes all of |bytes|, going on after a short write. False on an error.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

struct FileSave::Body {
  ~Body() { Discard(); }

  // Ends the save, failed: the temporary file is removed, a device closed.
  SaveResult Discard() {
    temporary.Remove();
    if (in_place >= 0) ::close(std::exchange(in_place, -1));
    way = SaveWay::kRefused;
    return SaveResult::kFailed;
  }

  SaveWay way = SaveWay::kRefused;
  TemporaryFile temporary;  // kTemporaryFile: the file written
  int in_place = -1;        // kInPlace: the device, pipe or own descriptor written
  bool written = true;      // every write so far succeeded
  bool sealed = false;      // the temporary file took its rights and went to disk
  SparedFile spared;        // the file Finish never replaces (WouldReplace)
};

FileSave FileSave::Replacing(std::string_view path) {
  auto body = std::make_unique<Body>();
  const SaveTarget target = FindSaveTarget(path);
  if (target.way == SaveWay::kInPlace) {
    body->in_place = target.in_place;
    body->way = SaveWay::kInPlace;
  } else if (target.way == SaveWay::kTemporaryFile && body->temporary.CreateBeside(target.file)) {
    body->way = SaveWay::kTemporaryFile;
  }
  return FileSave(std::move(body));
}

FileSave FileSave::NewBeside(std::string_view path) {
  auto body = std::make_unique<Body>();
  if (body->temporary.CreateBeside(LocalPathFor(path))) body->way = SaveWay::kTemporaryFile;
  return FileSave(std::move(body));
}

void FileSave::Write(std::string_view bytes) {
  const int fd = body_->way == SaveWay::kInPlace ? body_->in_place : body_->temporary.fd();
  if (fd >= 0 && !body_->sealed) body_->written = body_->written && WriteAll(fd, bytes);
}

SaveResult FileSave::Finish() {
  Body& body = *body_;
  if (body.way == SaveWay::kInPlace) {
    const bool written = ::close(std::exchange(body.in_place, -1)) == 0 && body.written;
    body.way = SaveWay::kRefused;
    return written ? SaveResult::kSaved : SaveResult::kFailed;
  }
  if (body.way != SaveWay::kTemporaryFile || body.sealed) return body.Discard();
  TemporaryFile& temporary = body.temporary;
  const int folder = temporary.folder();
  body.sealed = true;
  if (!body.written || !GiveRightsOfReplaced(folder, temporary.target(), temporary.fd()) ||
      ::fsync(temporary.fd()) != 0 ||
      !RenameSparing(folder, temporary.name(), temporary.target(), body.spared)) {
    return body.Discard();
  }
  temporary.Placed();
  return SaveResult::kSaved;
}

SaveResult FileSave::FinishAs(std::string_view file_name) {
  Body& body = *body_;
  if (body.way != SaveWay::kTemporaryFile) return body.Discard();
  TemporaryFile& temporary = body.temporary;
  if (!body.sealed) {
    body.sealed = true;
    if (!body.written || !GiveNewFileRights(temporary.folder(), temporary.fd()) ||
        ::fsync(temporary.fd()) != 0) {
      return body.Discard();
    }
  }
  const std::string name(file_name);
  const int folder = temporary.folder();
  if (::renameat2(folder, temporary.name().c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) {
    temporary.Placed();
    return SaveResult::kSaved;
  }
  // A file system that cannot rename without replacing: a second link is
  // made under the new name, which fails as well when the name is taken.
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    if (::linkat(folder, temporary.name().c_str(), folder, name.c_str(), 0) == 0) {
      ::unlinkat(folder, temporary.name().c_str(), 0);
      temporary.Placed();
      return SaveResult::kSaved;
    }
  }
  return errno == EEXIST ? SaveResult::kNameTaken : body.Discard();
}

FileSave::FileSave(std::unique_ptr<Body> body) : body_(std::move(body)) {}
FileSave::FileSave(FileSave&&) noexcept = default;
FileSave& FileSave::operator=(FileSave&&) noexcept = default;
FileSave::~FileSave() = default;

bool FileSave::WritesInPlace() const { return body_->way == SaveWay::kInPlace; }

bool FileSave::WouldReplace(std::FILE* file) const {
  if (body_->way != SaveWay::kTemporaryFile) return false;
  body_->spared = SparedFileOf(file);
  return IsSparedFileAt(body_->temporary.folder(), body_->temporary.target(), body_->spared);
}

}  // namespace zelvor
