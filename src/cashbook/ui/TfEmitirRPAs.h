#pragma once
// RPAs the professional issues to a paying company: the window of RPAs with
// the withholdings computed from the law of the RPA's month ("E").
#include "cashbook/ui/TfLancarRPAs.h"

class TfEmitirRPAs : public TfLancarRPAs {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfEmitirRPAs(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfEmitirRPAs(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfEmitirRPAs() override;
};

// The open window of issued RPAs, if any.
extern QPointer<TfEmitirRPAs> fEmitirRPAs;
