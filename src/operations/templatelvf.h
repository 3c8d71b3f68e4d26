#pragma once

#include "templatestore.h"

#include <QByteArrayView>

namespace operations {

/// Templates of an old binary template file (starts with "LVF"), all filed under
/// "Restructure" as that file kept no sections. A record's last item is its template;
/// records without items are skipped; a length past the end stops at the last whole record
/// (said in `notes`). Nothing when even the record count is missing.
std::optional<QList<StoredTemplate>> convertLvf(QByteArrayView bytes, QStringList& notes);

/// Whether the bytes are an old binary template file.
bool isLvf(QByteArrayView bytes);

} // namespace operations
