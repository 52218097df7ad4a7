// Publishes the bench's maps through the app's own modules: an account, a vault per map, its publication.
import { registerAccount } from '../../../frontend_app/accounts/registration';
import { storeSignedIn } from '../../../frontend_app/accounts/signIn';
import { useAuthStore } from '../../../frontend_app/app/stores/authStore';
import { publicationApi } from '../../../frontend_app/publishing/publicationApi';
import { publishMap } from '../../../frontend_app/publishing/publishMap';
import { getStorageBackend } from '../../../frontend_app/storage/storageBackend';
import { storeNewMapVault } from '../../../frontend_app/workspace/vaults/newVault';

/** Publishes each { title, tree } and answers the path of its public page. */
async function publishMaps(maps) {
  storeSignedIn(await registerAccount(`bench_${Date.now().toString(36)}`, 'correct horse battery staple', ''));
  const keys = useAuthStore.getState().sessionKeys;
  const paths = [];
  for (const { title, tree } of maps) {
    const vaultId = await storeNewMapVault(getStorageBackend('server'), keys, title, tree);
    await publishMap({ vaultId, title, document: tree, includeAttachments: false, brandingMode: 'quorrelstead', files: [], masterKey: keys.masterKey });
    paths.push(new URL((await publicationApi.get(vaultId)).public_url, window.location.origin).pathname);
  }
  return paths;
}

window.publicBenchSetup = { publishMaps };
