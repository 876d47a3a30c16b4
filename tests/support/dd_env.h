/* The decision-diagram services on a core fixture. bring_up_dd() starts
   the manager; at the tear-down the given release step runs first (it
   frees what still holds decision diagrams), then the encodings go, the
   manager is audited for zero references and quits. encode_layer()
   builds the environment's boolean and BDD encodings of a layer. */
#ifndef TESK_TESTS_SUPPORT_DD_ENV_H
#define TESK_TESTS_SUPPORT_DD_ENV_H

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/enc/enc.h"

template <class Fixture>
class DdEnv : public Fixture {
 protected:
  DDMgr_ptr dd = nullptr;

  void bring_up_dd(std::function<void()> release = nullptr)
  {
    this->bring_up([this] { Dd_init(this->env); },
                   [this, release = std::move(release)] {
                     if (release) release();
                     Enc_quit_encodings(this->env);
                     EXPECT_EQ(dd_check_zero_ref(dd), 0);
                     Dd_quit(this->env);
                   });
    dd = DD_MGR(KavloEnv_get_value(this->env, ENV_DD_MGR));
  }

  /* Creates the boolean encoding and then the BDD one (default order) and
     commits the layer to both; the BDD encoding. */
  BddEnc_ptr encode_layer(const char* layer)
  {
    Enc_init_bool_encoding(this->env);
    BaseEnc_commit_layer(BASE_ENC(KavloEnv_get_value(this->env, ENV_BOOL_ENCODER)), layer);
    Enc_init_bdd_encoding(this->env, NULL);
    BddEnc_ptr enc = BDD_ENC(KavloEnv_get_value(this->env, ENV_BDD_ENCODER));
    BaseEnc_commit_layer(BASE_ENC(enc), layer);
    return enc;
  }
};

#endif
