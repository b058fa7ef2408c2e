#pragma once

#include <string>

// Why the TLS listener's files could not serve, and which of them.
struct StreamTlsProblem {
    enum class File { Certificate, Key, Authorities };
    enum class Fault {
        NotNamed,       // the certificate or the key was not given
        Unreadable,     // no readable regular file of a sensible size
        NoCertificate,  // no certificate in PEM form in it
        NoKey,          // no private key in PEM form, or not the certificate's
    };

    File file = File::Certificate;
    std::string path = {};
    Fault fault = Fault::NotNamed;

    bool operator==(const StreamTlsProblem&) const = default;
};
