#pragma once
// String-table entries of the controller dialogs.

namespace controller_strings {
inline constexpr unsigned kNotAvailable = 65450; // "N/A"
inline constexpr unsigned kNext = 65451; // "Next"
inline constexpr unsigned kOk = 65452; // "OK"
inline constexpr unsigned kMatNotFound = 65453; // "Mat Not Found"
inline constexpr unsigned kLoadTheMat = 65454;
inline constexpr unsigned kCommunicationError = 65455; // "Communication Error"
inline constexpr unsigned kCannotCommunicate = 65456;
inline constexpr unsigned kBadX = 65457;
inline constexpr unsigned kBadY = 65458;
inline constexpr unsigned kScanning = 65459; // "Scanning..."
inline constexpr unsigned kFinished = 409; // "Finished"
inline constexpr unsigned kCut = 419; // "Cut"
inline constexpr unsigned kError = 133; // "Error"
inline constexpr unsigned kNoShapesToCut = 415; // "There are no shapes to Cut"
inline constexpr unsigned kInvalidInput = 180; // "Invalid Input"
inline constexpr unsigned kStartScan = 537; // "Start Scan"
inline constexpr unsigned kFailedToDetect = 401; // "Failed to detect Registration Marks"
inline constexpr unsigned kScanFailure = 65950; // "Scan Failure. Registration Marks could not be detected."
inline constexpr unsigned kMarksDetected = 65951; // "Marks detected OK"
inline constexpr unsigned kMarksNotDetected = 65952; // "Marks not detected"
inline constexpr unsigned kScanAndCut = 65953; // "Scan+Cut"
} // namespace controller_strings
