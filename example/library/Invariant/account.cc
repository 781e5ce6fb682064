/*
 * Subtracts without looking at the balance, so taking 500 from 75 leaves -425 and makes
 * Invariant() false.
 */
#include "account.h"

void Account::Withdraw(long amount)
{
    balance -= amount;
}
