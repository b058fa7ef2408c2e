#pragma once

// Where an entry goes, by its facility and severity alone: a log page (the category is its
// facility's), the status panel, or nowhere. The live pages and the viewer's tabs both follow
// it, so that a recorded line shows where it showed when it arrived.
enum class Destination { None, Log, Status };

Destination DestinationOf(int facility, int severity);
