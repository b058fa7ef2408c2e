#pragma once

#include <optional>
#include <string_view>

// Whether a private key is the one whose public half a certificate carries, from their DER
// encodings: no TLS library tells a private key's public half, but a private key's encoding
// holds its public value whole, byte for byte as the certificate's does.

// The public value of a SubjectPublicKeyInfo, written as the private key writes it too: an RSA
// key's modulus and exponent (the contents of their SEQUENCE), an EC key's point. A view into
// `publicKeyInfo`; nothing when it is not one.
std::optional<std::string_view> PublicKeyValue(std::string_view publicKeyInfo);

// Whether the private key's encoding holds the public value of the SubjectPublicKeyInfo.
bool PrivateKeyMatches(std::string_view publicKeyInfo, std::string_view privateKey);
