/*
 * Turns the result code of a failed unpacking into a sentence for the user and delivers it twice,
 * on standard error and in a message box. UnpackFailureText depends on nothing but its arguments,
 * while ReportUnpackFailure looks up the folder name and does the output.
 */
#include "app/unpack_failure.h"

#include <cstdio>

#include "app/globals.h"
#include "foundation/error_alert.h"
#include "foundation/file_sp.h"
#include "foundation/temp_spec.h"

std::string UnpackFailureText(ResultCode failure, const std::string& folder) {
    const std::string start = "The show's pictures cannot be unpacked: ";
    switch (failure) {
    case resNoPermission:
        return start + "the temporary folder " + folder +
               " is not this user's own (a link, another user's folder, or open to others).";
    case resDiskFull:
        return start + "there is no room for them in the temporary folder " + folder + ".";
    case resBadPath:
        return start + "the temporary folder " + folder + " cannot be named (its path is too long).";
    // Codes without a wording of their own show their number, so that the cause can still be told
    // from the message.
    default:
        return start + "they cannot be written to the temporary folder " + folder + " (result " +
               std::to_string(failure) + ").";
    }
}

void ReportUnpackFailure(ResultCode failure) {
    // Room to name even a folder whose path is too long to be used.
    char folder[kFileSpPathCapacity * 2];
    // After a failed lookup the buffer's content is not relied on: an empty string keeps it
    // terminated, and the message goes out without a folder name.
    if (PrivateTempFolderName(folder, sizeof(folder)) != resOK) {
        folder[0] = '\0';
    }
    const std::string text = UnpackFailureText(failure, folder);
    std::fprintf(stderr, "glimmerly: %s\n", text.c_str());
    // Flushed before the message box opens, so the text is already out while the box waits for the
    // user.
    std::fflush(stderr);
    ShowErrorMessage(gMainWindow, text.c_str());
}
