/*
 * Looks a result code up in a fixed table of phrases, and on request adds the number, which tells
 * apart codes that fall back to the same words.
 */
#include "foundation/result_words.h"

namespace {

struct WordsRow {
    ResultCode code;
    const char* words;
};

constexpr WordsRow kWords[] = {
    {resOK, "no failure"},
    {resBadImage, "not a picture that can be decoded"},
    {resNotFound, "not found"},
    {resAlreadyExists, "it already exists"},
    {resNoMemory, "not enough memory"},
    {resInvalid, "the file was not open"},
    {resBadState, "the operation came at the wrong time"},
    {resBadParameter, "an invalid argument"},
    {resFileExists, "a file of that name exists"},
    {resBusy, "it is busy"},
    {resTooMany, "too many files are open"},
    {resCancelled, "cancelled"},
    {resDiskFull, "the disk is full"},
    {resIOError, "an input/output error"},
    {resEndOfFile, "the file ends too early"},
    {resFileNotFound, "no such file or folder"},
    {resNoPermission, "no permission, or a read-only disk"},
    {resBadPath, "the path is too long or does not lead through folders"},
};

}  // namespace

// The scan returns a string literal on every path, so the pointer is never null, stays valid while
// the program runs and must not be freed.
const char* ResultCodeWords(ResultCode code) {
    for (const WordsRow& row : kWords) {
        if (row.code == code) {
            return row.words;
        }
    }
    return "an unexpected failure";
}

// resFailed has no row, so it gives "an unexpected failure (result 1)".
std::string DescribeResult(ResultCode code) {
    return std::string(ResultCodeWords(code)) + " (result " + std::to_string(code) + ")";
}
