// TDbf_File: one DBF table, loaded whole, read one record at a time, and
// written back in place when asked. The format is described in dbf_header.h.
#ifndef ZELVOR_DBF_DBF_FILE_H_
#define ZELVOR_DBF_DBF_FILE_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_header.h"
#include "memory/large_block.h"
#include "platform/files.h"

namespace zelvor {

class FileSave;

enum class TableOpen { kOpened, kCannotOpen, kDamaged };

class TDbf_File {
 public:
  // Opens the table at |path| for reading and writing (mode "rb+"; the file
  // is neither created nor truncated) and loads the whole file in one read.
  // kCannotOpen: the file cannot be opened for reading and writing, or not
  // read whole; kDamaged: its header contradicts itself or the file's length
  // (DecodeDbfLayout). On either failure |table| is untouched and the file
  // is closed unchanged. The file's stamp is taken before the read, for
  // WriteBack.
  static TableOpen Open(std::string_view path, std::unique_ptr<TDbf_File>* table);

  // Closes the file if it is still open, writing nothing: without a
  // WriteBack it stays as it was at opening.
  ~TDbf_File() = default;

  TDbf_File(const TDbf_File&) = delete;
  TDbf_File& operator=(const TDbf_File&) = delete;

  // The write-back: the file's header terminator is normalised (0x0D at
  // 32(n+1), and 0x20 after it when the header has 32(n+1)+2 bytes), by a
  // positioned write of only those of its bytes that were loaded otherwise;
  // no other byte is written and the length is not set. The file's
  // modification time is set to now, as a rewrite would set it; then it is
  // closed. True when every step (write, time, close) succeeded; false also
  // when the file was closed already, or its stamp cannot be taken. A file
  // whose stamp (length or modification time, StampOf) differs from the one
  // taken at opening was changed by another program meanwhile: it is closed
  // as it is now, without a write (its time untouched too), and the result
  // is true. So is a file whose header (its first header-length bytes) is
  // not byte for byte as loaded, or whose length changed, asked right
  // before the write: a rewrite that the stamp does not show (within one
  // tick of the clock, or with the old time set back) is never written
  // into. A change that the stamp does not show beyond the header keeps its
  // bytes all the same, as only the terminator is written.
  [[nodiscard]] bool WriteBack();

  // Closes the file without the write-back: it stays as it was at opening.
  void CloseWithoutWriteBack();

  // True while the table is open and |path| names its very file, whatever
  // the spelling, ".." or link that leads there (IsSameFile).
  bool IsStoredAt(std::string_view path) const;

  // True while the table is open and |save| would replace its very file.
  bool IsReplacedBy(const FileSave& save) const;

  // The record count of the header.
  int32_t RecordCount() const { return layout_.record_count; }

  // Copies record |index| into the record buffer. False, with the buffer
  // unchanged, when |index| is below 0 or not below RecordCount().
  bool GoToRecord(int32_t index);

  // The index of the first field named exactly |name| (bytes compared up to
  // the first NUL of each, case matters, nothing trimmed), or -1.
  int32_t FindField(std::string_view name) const;

  // Reads field |index| of the record buffer. A numeric field ('N') sets
  // |number| to NumberText of its text and empties |text|. Any other field
  // copies its text (its bytes up to the first NUL, blanks kept) into |text|
  // and sets |number| to 0.0, unless the text has |capacity| bytes or more.
  // False, with both outputs untouched, for an index out of range or a text
  // too long for |capacity|. Bytes of a field that lie beyond the record
  // buffer read as zero bytes.
  bool ReadField(int32_t index, double* number, std::string* text, uint32_t capacity) const;

  // The bytes of field |index| (from 0 to the field count minus 1) that lie
  // within the record buffer, NULs included: ReadField's text is these
  // bytes up to the first NUL. They stay valid until the next GoToRecord or
  // ClearRecord.
  std::string_view FieldBytes(int32_t index) const;

  // Field |index| (as for FieldBytes) in the records that lie whole within
  // the file, for reading a column without moving the record buffer: in
  // record r, for r below |records|, the field is the |size| bytes at
  // first + r * stride, the bytes FieldBytes gives after GoToRecord(r).
  // The records from |records| on need GoToRecord.
  struct ColumnBytes {
    const char* first;
    std::size_t stride;
    std::size_t size;
    int32_t records;
    const char* image_end;  // one past the file's last byte
    // The field in record |r|, below |records|.
    std::string_view Field(int32_t r) const { return {first + std::size_t(r) * stride, size}; }
    // Asks for the memory |distance| bytes after |field|: with distance
    // FetchDistance(), the field kFetchAhead records on. A pass over a
    // column waits for most of its fields otherwise, as the processor does
    // not fetch a stride of a record's length ahead of the reads. Changes
    // nothing.
    static void FetchAhead(const char* field, std::size_t distance) {
      __builtin_prefetch(field + distance);
    }
    std::size_t FetchDistance() const { return kFetchAhead * stride; }
    static constexpr std::size_t kFetchAhead = 32;
    // How many records, from the first, have at least |bytes| bytes of the
    // file from their field's first byte on (at most |records|).
    int32_t RecordsWithBytesAfter(std::size_t bytes) const;
  };
  ColumnBytes Column(int32_t index) const;

  // True when field |index| (as for FieldBytes) is numeric ('N'), so that
  // ReadField gives its number and an empty text.
  bool IsNumericField(int32_t index) const;

  // The number of decimals that the descriptor of numeric field |index| (as
  // for FieldBytes) gives: byte 17, 0 to 255. Readings do not use it; a
  // reader may guess the usual form of the field's numbers by it.
  int FieldDecimals(int32_t index) const;

  // ReadField of FindField(name); false, outputs untouched, when no field
  // carries the name.
  bool ReadFieldByName(std::string_view name, double* number, std::string* text,
                       uint32_t capacity) const;

  // Fills the record buffer with zero bytes.
  void ClearRecord();

 private:
  // Where field |index| lies within the record buffer, cut at its end.
  struct FieldSpan {
    std::size_t begin;
    std::size_t size;
  };
  FieldSpan SpanOf(int32_t index) const;

  TDbf_File(OpenFile file, const FileStamp& stamp, LargeBlock image, const DbfLayout& layout);

  // The whole file as it was at opening.
  std::string_view Image() const { return {image_.data(), image_.size()}; }

  OpenFile file_;
  const FileStamp stamp_;  // the file's stamp at opening, before its read
  // The record buffer: the current record without its deletion flag, read
  // where it lies in the image, or from |record_copy_| when the image ends
  // inside it (the missing bytes are zero) and before the first record.
  const char* record_ = nullptr;
  std::vector<char> record_copy_;
  DbfLayout layout_;
  std::vector<int32_t> field_offsets_;  // within the record buffer
  int32_t current_record_ = 0;          // index of the fetched record plus 1
  const LargeBlock image_;              // the whole file as it was at opening
};

}  // namespace zelvor

#endif  // ZELVOR_DBF_DBF_FILE_H_
