#pragma once

// How opening the syslog socket on its port went.
enum class ListenResult { Opened, InvalidPort, PermissionDenied, PortInUse, Failed };
