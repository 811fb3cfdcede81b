// The DBF table format, as Zelvor reads and writes it.
//
// All numbers of more than one byte are little-endian.
//
// File header, 32 bytes at offset 0:
//   0  1  version byte (not interpreted)
//   1  3  date of the last update (not interpreted, never updated)
//   4  4  record count, signed 32-bit
//   8  2  header length, signed 16-bit: file header, field descriptors and
//         the bytes that end the header; the offset of record 0
//  10  2  record length, signed 16-bit, deletion flag included
//  12 20  reserved
//
// Field descriptors, 32 bytes each, descriptor k at offset 32 + 32k:
//   0 11  name, ended by the first NUL (all 11 bytes when there is none)
//  11  1  type letter: 'N' is numeric, anything else is text
//  16  1  field length, unsigned 8-bit
//  17  1  number of decimals; in a character field ('C') of more than 255
//         bytes, as Clipper and Perl's XBase write it, the high byte of the
//         length instead (length = byte 16 + 256 * byte 17)
//
// The field count n is (header length - 32) / 32, the remainder dropped. A
// header of 32(n+1)+1 bytes has one terminator byte (0x0D) after the
// descriptors; a header of 32(n+1)+2 bytes has two (0x0D and a second byte).
// Record k starts at header length + k * record length with its deletion
// flag; the fields follow in descriptor order with nothing between them.
// The lengths of the fields add up to the record length less the deletion
// flag; that is how a table tells whether byte 17 of its character fields
// holds decimals or the high bytes of long lengths (DecodeFieldLengths).
// Whatever follows the last record (usually 0x1A) is not interpreted.
#ifndef ZELVOR_DBF_DBF_HEADER_H_
#define ZELVOR_DBF_DBF_HEADER_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace zelvor {

constexpr int32_t kDbfHeaderSize = 32;
constexpr int32_t kDbfDescriptorSize = 32;
constexpr int32_t kDbfNameSize = 11;
constexpr char kDbfNumericType = 'N';
constexpr char kDbfCharacterType = 'C';
// Zelvor holds a table in memory whole; its size is a signed 32-bit count.
constexpr int64_t kDbfMaxFileSize = INT32_MAX;

// The header's numbers, decoded from the first 32 bytes of a file image.
struct DbfLayout {
  int32_t record_count = 0;
  int32_t header_length = 0;
  int32_t record_length = 0;
  int32_t field_count = 0;
};

// Decodes the layout of |image|; false when the image is damaged: shorter
// than 32 bytes or longer than kDbfMaxFileSize, a header length below 32 or
// beyond the end of the image, a record length below 1 (lengths of 32768 or
// more read as negative), a negative record count, or records that run past
// the end of the image. |layout| is untouched on failure.
bool DecodeDbfLayout(std::string_view image, DbfLayout* layout);

// The same check and decoding, from what a file's first bytes and its length
// tell: |start| holds at least the file's first 32 bytes (fewer: damaged), and
// |file_length| is the whole file's length in bytes. True exactly when
// DecodeDbfLayout takes the file's image; |layout| is untouched on failure.
bool DecodeDbfLayoutOfFile(std::string_view start, int64_t file_length, DbfLayout* layout);

// The length of each of the |layout.field_count| fields of |image|, whose
// layout DecodeDbfLayout gave. A length is byte 16 of the descriptor; a
// character field whose byte 17 is not 0 is byte 16 + 256 * byte 17 long
// instead, but only when the lengths read that way add up to exactly the
// record length less the deletion flag and the one-byte lengths do not.
// Any other table, a damaged one included, gets the one-byte lengths.
std::vector<int32_t> DecodeFieldLengths(std::string_view image, const DbfLayout& layout);

}  // namespace zelvor

#endif  // ZELVOR_DBF_DBF_HEADER_H_
