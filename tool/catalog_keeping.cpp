#include "catalog_keeping.h"

namespace {

PlistDict& Kept()
{
    // Reachable to the end through this pointer: leak checkers see memory in use, not lost.
    static PlistDict* const kept = new PlistDict;
    return *kept;
}

}  // namespace

void KeepCatalogUntilExit(PlistDict& catalog)
{
    FreeKeptCatalog();
    Kept().swap(catalog);
}

void FreeKeptCatalog()
{
    Kept().clear();
}
