#pragma once
// The keys of the two enciphered preferences. Nothing about them is a constant of the program:
// the server password's pass phrase and salt and the extra part of the account key come from a
// per-user random secret of 32 bytes, made on first use and kept beside the settings store in a
// file only the user may read. Without that secret no enciphered value is read or written.

#include <cstdint>
#include <memory>
#include <string>

class WideStringBuffer;

inline constexpr unsigned kServerPasswordKeyIterations = 100;
inline constexpr unsigned kAccountKeyIterations = 550;
inline constexpr size_t kPreferencesSecretSize = 32;

// The secret's file: beside the settings store.
std::string PreferencesSecretPath();
// Reads the secret, making it first when the file does not exist. False when the file is not a
// private regular file of exactly 32 bytes owned by the user, or cannot be made.
bool LoadPreferencesSecret(uint8_t (&secret)[kPreferencesSecretSize]);

// 13 upper-case hexadecimal digits and 8 upper-case hexadecimal digits.
bool GetServerPasswordKeyTexts(std::string& passPhrase, std::string& salt);
// The user name in UTF-8 followed by a decimal number, and another decimal number; both numbers
// come from the name's byte length and the secret.
bool GetAccountKeyTexts(const WideStringBuffer& userName, std::string& passPhrase, std::string& salt);

// 32-byte keys (PBKDF2-HMAC-SHA256 of the texts above) in 33-byte arrays; null without a secret.
std::unique_ptr<uint8_t[]> MakeServerPasswordKey();
std::unique_ptr<uint8_t[]> MakeAccountKey(const WideStringBuffer& userName);
