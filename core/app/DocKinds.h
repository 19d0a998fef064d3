#pragma once
// The document kinds the dispatcher opens (core/OpenDJForm.h), searched from the top: the
// first entry whose text contains the given kind wins (a plain substring test, so "XSD",
// "XSD_ZB" and "销售出库单" all select the sales-out entry).
//
// A document window plugs in by registering, beside its menu factory, how it loads a
// number into its open instance:
//
//   RegisterMdiFactory("XS_XSD", [] { return new TFormXS_XSD; });
//   RegisterDocumentLoader("XSD", [](QWidget* w, const QString& id) {
//     auto* f = static_cast<TFormXS_XSD*>(w);
//     f->Edit_ID->setText(id);  // marks itself changed
//     f->Edit_IDExit();
//   });
//
// The two modal kinds (DFD, JBD) register a dialog runner instead:
//
//   RegisterDocumentDialog("JBD", [](const QString& id) {
//     TFormXS204 dlg(nullptr, id);  // CreateForDoc
//     dlg.exec();
//   });
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace jxc {

struct DocKindEntry {
  QString entry;              // "RKD_ZB,采购入库单"
  QString prefix;             // "RKD"
  QString menuItem;           // menu right tested and window factory used; empty: modal kind
  QString menuCaption;        // caption of the refusal
  bool processEvents = true;  // let pending messages run before loading (not for ASS)
  bool modal() const { return menuItem.isEmpty(); }
};

const QList<DocKindEntry>& DocKinds();
// Index of the first entry containing Kind; -1 for an empty or unknown kind.
int FindDocKind(const QString& kind);

// Loads DocID into the open instance Window of the kind's working window.
using DocLoader = std::function<void(QWidget* window, const QString& docId)>;
// Creates the modal window of a kind with DocID, shows it and frees it.
using DocDialog = std::function<void(const QString& docId)>;

void RegisterDocumentLoader(const QString& prefix, DocLoader load);
void RegisterDocumentDialog(const QString& prefix, DocDialog run);
void UnregisterDocumentKind(const QString& prefix);
DocLoader DocumentLoader(const QString& prefix);
DocDialog DocumentDialog(const QString& prefix);

}  // namespace jxc
