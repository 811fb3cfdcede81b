/*
 * Loads a whole DBF table into memory and serves fields from that image, while the open file
 * itself is kept for identity checks and the write-back. Opening checks the header, and the
 * constructor then turns the descriptors into field offsets that the later readings share. Moving
 * to a record sets one pointer, into the image or into a zero-filled copy, and the field readers
 * cut their bytes from there; a column is read from the image without moving that pointer.
 * Closing, with or without the write-back, ends only the file's part: the image stays readable.
 */
#include "dbf/dbf_file.h"

#include <algorithm>
#include <cstring>

#include "platform/save/file_save.h"
#include "platform/files.h"
#include "text/number_text.h"

namespace zelvor {
namespace {

// Offsets within a 32-byte field descriptor, not within the file.
constexpr int kTypeOffset = 11;
constexpr int kDecimalsOffset = 17;

// Without a NUL, find gives npos and substr then keeps all the bytes, so a name that fills its 11
// bytes comes out whole.
std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

// The file is held by a local until the last step, so each early return closes it and leaves
// |table| alone.
TableOpen TDbf_File::Open(std::string_view path, std::unique_ptr<TDbf_File>* table) {
  OpenFile file = OpenForUpdate(path);
  if (!file) return TableOpen::kCannotOpen;
  // Taken before the read: a change made while the bytes are being loaded then shows as a
  // different stamp in WriteBack, instead of passing for what was loaded.
  const FileStamp stamp = StampOf(file.get());
  const int64_t length = stamp.length;
  if (length < 0) return TableOpen::kCannotOpen;
  // Checked before the block is allocated, so its size is bounded and the 32 header bytes are
  // there to decode. An empty file ends here as damaged.
  if (length < kDbfHeaderSize || length > kDbfMaxFileSize) return TableOpen::kDamaged;
  LargeBlock image(static_cast<std::size_t>(length));
  // A short read counts as a file that cannot be opened, not as a damaged one: the length was
  // known, but the bytes did not come.
  if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
      std::fread(image.data(), 1, image.size(), file.get()) != image.size()) {
    return TableOpen::kCannotOpen;
  }
  DbfLayout layout;
  if (!DecodeDbfLayout(std::string_view(image.data(), image.size()), &layout)) {
    return TableOpen::kDamaged;
  }
  // A plain new, as the constructor is private and std::make_unique could not reach it.
  table->reset(new TDbf_File(std::move(file), stamp, std::move(image), layout));
  return TableOpen::kOpened;
}

TDbf_File::TDbf_File(OpenFile file, const FileStamp& stamp, LargeBlock image,
                     const DbfLayout& layout)
    : file_(std::move(file)),
      stamp_(stamp),
      record_copy_(static_cast<std::size_t>(layout.record_length)),
      layout_(layout),
      field_offsets_(static_cast<std::size_t>(layout.field_count) + 1),
      image_(std::move(image)) {
  // Runs after all members are set: |image_| is declared last, so it is initialised last, and
  // Image() may be used only from here on. The offsets are running sums with one extra entry for
  // the end of the last field: lengths 10, 5 and 8 give 0, 10, 15, 23.
  const std::vector<int32_t> lengths = DecodeFieldLengths(Image(), layout_);
  for (int32_t i = 0; i < layout_.field_count; ++i) {
    field_offsets_[i + 1] = field_offsets_[i] + lengths[i];
  }
  // Gives |record_| a target, so that a field read before the first GoToRecord finds zero bytes
  // and not a null pointer.
  ClearRecord();
}

bool TDbf_File::WriteBack() {
  if (!file_) return false;
  std::FILE* file = file_.get();
  const FileStamp now = StampOf(file);
  if (now.length < 0) {
    file_.reset();
    return false;
  }
  // Another program wrote to the file since it was read: it is left as that
  // program left it. So it is when its whole header, or its length, is not
  // as loaded, asked right before the write: a rewrite that the stamp cannot
  // show (within one tick of the file system's clock, or with the old time
  // set back) keeps every byte that program wrote, even when its terminator
  // happens to be the one loaded.
  if (now != stamp_) return CloseFile(std::move(file_));
  const std::string_view header = Image().substr(0, layout_.header_length);
  std::string there;
  // The header is read again from the file, not from the image, as the comparison must see what is
  // on disk now.
  if (!ReadBytesAt(file, 0, header.size(), &there)) {
    file_.reset();
    return false;
  }
  if (there != header || StampOf(file).length != stamp_.length) {
    return CloseFile(std::move(file_));
  }
  // Only the terminator's bytes that differ from the normal ones are
  // written, where they lie.
  const std::size_t terminator = kDbfHeaderSize + kDbfDescriptorSize * std::size_t(layout_.field_count);
  // The remainder that the field count dropped. With 3 fields the descriptors end at 128, so a
  // header of 130 bytes has 2 ending bytes; any remainder but 1 or 2 is left as it is.
  const std::size_t ending_bytes = layout_.header_length - terminator;  // 0 to 31
  bool written = true;
  if (ending_bytes == 1 || ending_bytes == 2) {
    static constexpr char kEnding[2] = {'\x0D', '\x20'};
    const std::string_view loaded = Image().substr(terminator, ending_bytes);
    // Narrows the write to the differing bytes, from both ends. Loaded 0x0D 0x00 gives first = 1
    // and end = 2, so one byte, 0x20, goes to offset 129 when the header has 130 bytes.
    std::size_t first = 0, end = ending_bytes;
    while (first < end && loaded[first] == kEnding[first]) ++first;
    while (end > first && loaded[end - 1] == kEnding[end - 1]) --end;
    if (first < end) {
      const auto at = static_cast<int64_t>(terminator + first);
      written = WriteBytesAt(file, at, std::string_view(kEnding + first, end - first));
    }
  }
  // The time is set even when no terminator byte had to change, but not after a failed write.
  written = written && MarkModifiedNow(file);
  // CloseFile stands first in the condition so that the file is closed after a failed step too.
  return CloseFile(std::move(file_)) && written;
}

void TDbf_File::CloseWithoutWriteBack() { file_.reset(); }

bool TDbf_File::IsStoredAt(std::string_view path) const {
  return file_ && IsSameFile(path, file_.get());
}

bool TDbf_File::IsReplacedBy(const FileSave& save) const {
  return file_ && save.WouldReplace(file_.get());
}

// Record numbers count from 0. DecodeDbfLayout made sure that all records end within the image, so
// only the extra byte after the last one can be missing.
bool TDbf_File::GoToRecord(int32_t index) {
  if (index < 0 || index >= layout_.record_count) return false;
  current_record_ = index + 1;
  // The buffer takes record-length bytes from the byte after the deletion
  // flag: the record's fields, then the byte that follows the record, or a
  // zero when the image ends with the record.
  const std::size_t start =
      layout_.header_length + std::size_t(index) * layout_.record_length + 1;
  const std::size_t length = record_copy_.size();
  // With a header of 97 bytes and 2 records of 24, record 1 starts at 122 and needs the file to
  // reach 146. At 146 bytes it is read in place; at 145 it takes the copy below, 23 bytes and one
  // zero.
  if (start + length <= image_.size()) {
    record_ = image_.data() + start;
    return true;
  }
  const std::size_t available = start < image_.size() ? image_.size() - start : 0;
  std::memcpy(record_copy_.data(), image_.data() + start, available);
  std::fill(record_copy_.begin() + available, record_copy_.end(), '\0');
  record_ = record_copy_.data();
  return true;
}

// The descriptors are searched in the loaded image, in file order, so of two fields with the same
// name the first is found. A name longer than 11 bytes matches nothing.
int32_t TDbf_File::FindField(std::string_view name) const {
  name = UpToNul(name);
  for (int32_t i = 0; i < layout_.field_count; ++i) {
    const std::string_view descriptor(image_.data() + kDbfHeaderSize + kDbfDescriptorSize * i,
                                      kDbfNameSize);
    if (UpToNul(descriptor) == name) return i;
  }
  return -1;
}

// Clamping both ends keeps a table whose field lengths exceed its record length within the buffer.
// With a record length of 24, a field from 10 to 30 is cut to 14 bytes, and one that starts at 30
// becomes empty at 24. |index| is not checked here.
TDbf_File::FieldSpan TDbf_File::SpanOf(int32_t index) const {
  const std::size_t length = record_copy_.size();
  const std::size_t begin = std::min<std::size_t>(field_offsets_[index], length);
  const std::size_t end = std::min<std::size_t>(field_offsets_[index + 1], length);
  return {begin, end - begin};
}

std::string_view TDbf_File::FieldBytes(int32_t index) const {
  const FieldSpan span = SpanOf(index);
  return std::string_view(record_ + span.begin, span.size);
}

TDbf_File::ColumnBytes TDbf_File::Column(int32_t index) const {
  const FieldSpan span = SpanOf(index);
  const std::size_t length = record_copy_.size();
  // Record r's buffer is the |length| bytes from first_record + r * length.
  const std::size_t first_record = layout_.header_length + std::size_t{1};
  // The test keeps the unsigned subtraction from wrapping when a table without records ends with
  // its header. The division cannot be by zero, as a decoded record length is at least 1. For 2
  // records of 24 after a header of 97, a file of 145 bytes gives (145 - 98) / 24 = 1, so the last
  // record is left to GoToRecord.
  const std::size_t in_place =
      image_.size() >= first_record ? (image_.size() - first_record) / length : 0;
  // Bytes after the last record may make up further strides; the header's count keeps them out.
  const auto records = static_cast<int32_t>(std::min<std::size_t>(in_place, layout_.record_count));
  return {image_.data() + first_record + span.begin, length, span.size, records,
          image_.data() + image_.size()};
}

// Lets a caller read a fixed number of bytes from a field's start, even past its end, without
// leaving the image. With 58 bytes from |first| to the end, a stride of 24 and |bytes| 16, room is
// 42 and 42 / 24 + 1 = 2 records qualify.
int32_t TDbf_File::ColumnBytes::RecordsWithBytesAfter(std::size_t bytes) const {
  if (records <= 0 || image_end - first < static_cast<std::ptrdiff_t>(bytes)) return 0;
  const std::size_t room = static_cast<std::size_t>(image_end - first) - bytes;
  return static_cast<int32_t>(std::min<std::size_t>(room / stride + 1, std::size_t(records)));
}

int TDbf_File::FieldDecimals(int32_t index) const {
  const char decimals = image_.data()[kDbfHeaderSize + kDbfDescriptorSize * index + kDecimalsOffset];
  // Through unsigned char, as a plain char may be signed and would turn 200 into -56.
  return static_cast<unsigned char>(decimals);
}

bool TDbf_File::IsNumericField(int32_t index) const {
  return image_.data()[kDbfHeaderSize + kDbfDescriptorSize * index + kTypeOffset] == kDbfNumericType;
}

bool TDbf_File::ReadField(int32_t index, double* number, std::string* text,
                          uint32_t capacity) const {
  // Must come before FieldBytes and IsNumericField, which index without a check. It also catches
  // the -1 of FindField.
  if (index < 0 || index >= layout_.field_count) return false;
  const std::string_view field = UpToNul(FieldBytes(index));
  if (IsNumericField(index)) {
    *number = NumberText(field);
    text->clear();
    return true;
  }
  // Equality fails too: a |capacity| of 10 takes at most 9 bytes of text.
  if (field.size() >= capacity) return false;
  text->assign(field);
  *number = 0.0;
  return true;
}

bool TDbf_File::ReadFieldByName(std::string_view name, double* number, std::string* text,
                                uint32_t capacity) const {
  // An unknown name needs no test of its own, as ReadField refuses index -1 before it touches the
  // outputs.
  return ReadField(FindField(name), number, text, capacity);
}

void TDbf_File::ClearRecord() {
  // Only the copy is zeroed; a record read in place lies in the image, which must stay as loaded
  // for WriteBack's comparison.
  std::fill(record_copy_.begin(), record_copy_.end(), '\0');
  record_ = record_copy_.data();
}

}  // namespace zelvor
