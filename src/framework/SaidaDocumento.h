#pragma once
// What becomes of a printed document: shown in the preview, sent to the
// printer, or written as a PDF in the work folder.
enum class TSaidaDocumento { Visualizar, Imprimir, PDF };
