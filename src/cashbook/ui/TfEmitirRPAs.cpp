/*
 * Opens the RPA window in its "E" mode and records itself in a global pointer that clears when the
 * window is destroyed.
 */
#include "cashbook/ui/TfEmitirRPAs.h"

#include "data/TfDAC.h"

QPointer<TfEmitirRPAs> fEmitirRPAs;

TfEmitirRPAs::TfEmitirRPAs(QWidget* AParent) : TfEmitirRPAs(std::make_unique<TfDAC>(), AParent) {}

TfEmitirRPAs::TfEmitirRPAs(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfLancarRPAs(std::move(ADac), QStringLiteral("E"), AParent) {
  fEmitirRPAs = this;
}

TfEmitirRPAs::~TfEmitirRPAs() = default;
