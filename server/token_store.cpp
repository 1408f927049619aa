/*
 * Opens the PostgreSQL or the SQLite token store depending on the address, passing on the chosen
 * store's error text.
 */
#include "server/token_store.h"

#include "server/postgres_token_store.h"
#include "server/sqlite_token_store.h"

namespace server {

std::unique_ptr<TokenStore> TokenStore::open(const std::string& address, std::string& error) {
    if (isPostgresAddress(address)) return PostgresTokenStore::open(address, error);
    return SqliteTokenStore::open(address, error);
}

}  // namespace server
