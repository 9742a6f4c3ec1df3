/*
 * Turns a result code into a phrase through a single switch. Codes that read the same to a user
 * share one phrase, such as resFileExists and resAlreadyExists, so the text cannot be mapped back
 * to a code.
 */
#include "foundation/result_text.h"

std::string ResultText(ResultCode code) {
    switch (code) {
    case resOK:
        return "No error";
    case resNotFound:
    case resFileNotFound:
        return "No such file or directory";
    case resNoPermission:
        return "Permission denied";
    case resDiskFull:
        return "No space left on device";
    case resIOError:
        return "Input/output error";
    case resBadPath:
        return "Bad name or path";
    case resFileExists:
    case resAlreadyExists:
        return "File exists";
    case resNoMemory:
        return "Not enough memory";
    case resTooMany:
        return "Too many open files";
    case resInvalid:
        return "Not a regular file";
    case resBadParameter:
        return "Invalid argument";
    case resBusy:
        return "Device or resource busy";
    case resBadImage:
        return "Not a picture that can be decoded";
    case resEndOfFile:
        return "The file ends too early";
    case resCancelled:
        return "Cancelled";
    // resFailed and resBadState have no case and end here: 15 gives "Failed (result 15)".
    default:
        return "Failed (result " + std::to_string(code) + ")";
    }
}
