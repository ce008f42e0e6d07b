#include "catalog_keeping.h"

void KeepCatalogUntilExit(PlistDict& catalog)
{
    // Reachable to the end through this pointer: leak checkers see memory in use, not lost.
    static PlistDict* const kept = new PlistDict;
    kept->swap(catalog);
    catalog.clear();
}
