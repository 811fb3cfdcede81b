// What the bytes of a DBF table say, worked out apart from TDbf_File: whether
// the table is damaged, its fields, what each field of each record reads as,
// and what the write-back has to leave in the file.
#ifndef ZELVOR_CHECKS_DBF_TABLE_MODEL_H_
#define ZELVOR_CHECKS_DBF_TABLE_MODEL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

class DbfTableModel {
 public:
  // The model of the table held in |bytes|, or nothing when the table is
  // damaged: shorter than 32 bytes or longer than 2^31 - 1, a header length
  // (signed 16-bit) below 32 or beyond the end, a record length (signed
  // 16-bit) below 1, a negative record count, or records past the end. The
  // model refers to |bytes|, which must outlive it. A character field whose
  // descriptor byte 17 is not 0 is 256 * that byte longer when the lengths
  // so read fill the record exactly and the one-byte lengths do not.
  static std::optional<DbfTableModel> Of(std::string_view bytes);

  int32_t RecordCount() const { return record_count_; }
  int32_t FieldCount() const { return static_cast<int32_t>(field_ends_.size()); }

  // The field's name: its descriptor's first 11 bytes up to the first NUL.
  std::string_view FieldName(int32_t field) const;
  bool IsNumeric(int32_t field) const;
  // The first field whose name is |name|, or -1.
  int32_t FirstFieldNamed(std::string_view name) const;

  // The text of |field| when the record buffer holds |record| (-1: the zero
  // bytes of a fresh table): its bytes up to the first NUL, where bytes past
  // the record buffer or past the file are zero bytes.
  std::string FieldText(int32_t record, int32_t field) const;

  // The file after the write-back: the same bytes, with 0x0D at 32(n+1) when
  // the header has 32(n+1)+1 bytes, and 0x0D 0x20 at 32(n+1) when it has
  // 32(n+1)+2; any other header is written back unchanged.
  std::string AfterWriteBack() const;

 private:
  explicit DbfTableModel(std::string_view bytes) : bytes_(bytes) {}

  std::string_view bytes_;
  int32_t record_count_ = 0;
  int32_t header_length_ = 0;
  int32_t record_length_ = 0;
  std::vector<int64_t> field_ends_;  // within the record buffer, deletion flag left out
};

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_DBF_TABLE_MODEL_H_
