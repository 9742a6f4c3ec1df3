#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base_object.h"
#include "foundation/result_codes.h"
#include "foundation/file_sp_array.h"

// The pictures embedded in the program file (type "RT_RCDATA", ids 0, 1,
// ... up to the first missing id, at most 65536: the ids are 16-bit and
// each picture takes one of a run's temporary names) as entries of the
// image list. Each gets a temporary ".jpg" name when the list is made, and
// is written to its file the first time the show needs it, so that a show
// of tens of thousands of pictures starts as quickly as one of ten. The
// files are not synced: they matter only while the run lives.
class CEmbeddedPictures : public CBaseObject {
public:
    CEmbeddedPictures() = default;
    ~CEmbeddedPictures() override = default;

    // Appends a temporary name for each embedded picture to `list`; the
    // pictures not yet written. 0 when there are none or they are listed
    // (a list that cannot grow keeps those it took), the private temporary
    // folder's refusal (-54, -120) when there are some.
    ResultCode List(CFileSpArray& list);
    // Learns which entry is which picture once the list has been sorted.
    void Arrange(const CFileSpArray& list);

    // Writes the picture of entry `index` unless that was done or tried
    // before: 0 when its file holds it whole, else why not (17 when every
    // name tried was taken, -34 for a full disk, ...); a file that could not
    // be written whole does not stay. A name taken by another file is never
    // written over: the entry then gets another. Entries that are not
    // embedded pictures give 0.
    ResultCode Unpack(CFileSpArray& list, uint32_t index);
    // Unpack of every entry: 0, or the first failure.
    ResultCode UnpackAll(CFileSpArray& list);
    // Unpack of the entries in list order until one is written: 0, or the
    // first failure when not one of them can be (a temporary file system too
    // full for any picture).
    ResultCode UnpackFirst(CFileSpArray& list);

    bool Empty() const { return named_.empty() && ids_.empty(); }

private:
    ResultCode Write(CFileSpArray& list, uint32_t index);

    // The id of each listed name, until Arrange.
    std::unordered_map<std::string, uint16_t> named_;
    // By list index, after Arrange; entries that are not ours have none.
    std::vector<int32_t> ids_;
    // What writing each entry gave; kNotYet until it was tried.
    std::vector<ResultCode> written_;
};
