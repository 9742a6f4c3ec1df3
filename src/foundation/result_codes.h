#pragma once

#include <cstdint>

// Every fallible operation returns one of these; 0 is success. Negative
// values keep the classic Mac OS file-system numbering, positive ones are
// the library's own.
using ResultCode = int32_t;

constexpr ResultCode resOK = 0;
constexpr ResultCode resFailed = 1;
constexpr ResultCode resBadImage = 2;
constexpr ResultCode resNotFound = 6;
constexpr ResultCode resAlreadyExists = 7;
constexpr ResultCode resNoMemory = 9;
constexpr ResultCode resInvalid = 10;
constexpr ResultCode resBadState = 15;
constexpr ResultCode resBadParameter = 16;
constexpr ResultCode resFileExists = 17;
constexpr ResultCode resBusy = 18;
constexpr ResultCode resTooMany = 19;
constexpr ResultCode resCancelled = 24;
constexpr ResultCode resDiskFull = -34;
constexpr ResultCode resIOError = -36;
constexpr ResultCode resEndOfFile = -39;
constexpr ResultCode resFileNotFound = -43;
constexpr ResultCode resNoPermission = -54;
constexpr ResultCode resBadPath = -120;
