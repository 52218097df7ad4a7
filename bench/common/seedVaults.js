// Bench pages' shared setup through the app's own modules: a fresh signed-in account, and many
// vaults made cheaply by sharing one sealed title and envelope (the list opens every title).
import { registerAccount } from '../../frontend_app/accounts/registration';
import { storeSignedIn } from '../../frontend_app/accounts/signIn';
import { useAuthStore } from '../../frontend_app/app/stores/authStore';
import { getStorageBackend } from '../../frontend_app/storage/storageBackend';
import { storeNewMapVault } from '../../frontend_app/workspace/vaults/newVault';

export async function signInBenchAccount() {
  storeSignedIn(await registerAccount(`bench_${Date.now().toString(36)}`, 'correct horse battery staple', ''));
  return useAuthStore.getState().sessionKeys;
}

/** `count` vaults holding `document`, 25 requests at a time; `eachVault` runs for every new id. */
export async function seedVaults(count, document, eachVault = async () => {}) {
  const keys = useAuthStore.getState().sessionKeys;
  const store = getStorageBackend('server');
  const id = await storeNewMapVault(store, keys, 'Seed vault', document);
  const record = await store.getVault(id);
  const request = {
    title_encrypted: record.title_encrypted,
    eph_classical_public: record.eph_classical_public,
    eph_pq_ciphertext: record.eph_pq_ciphertext,
    wrapped_dek: record.wrapped_dek,
  };
  await eachVault(id);
  for (let i = 1; i < count; i += 25) {
    await Promise.all(Array.from({ length: Math.min(25, count - i) }, async () => eachVault((await store.createVault(request)).id)));
  }
}
