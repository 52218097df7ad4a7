import { useEffect, useRef, useState } from 'react';
import { Link, useNavigate, useParams } from '../../app/routing/router';
import { UnlockVaultModal } from '../../accounts/unlock/UnlockVaultModal';
import { PasswordInput } from '../../app/components/PasswordInput';
import { useAuthStore } from '../../app/stores/authStore';
import { useModeStore } from '../../app/stores/modeStore';
import { decryptSharePayload, decryptShareFile, sealedBoxContentLength } from '../../crypto';
import { saveExportFile } from '../../formats/saveExportFile';
import { PublicMindMapViewer } from '../../publishing/viewer/PublicMindMapViewer';
import { countNodes, formatPublicSize } from '../../publishing/publicFormat';
import type { PublicShare } from '../../storage/records';
import { getStorageBackend } from '../../storage/storageBackend';
import { vaultApi } from '../../storage/vaultApi';
import { stringifyJson } from '../document';
import { OCTET_STREAM } from '../files';
import { importSharedVault, type SharePayload } from './sharedImport';
import { readSharePayload } from './sharePayload';
import '../../publishing/publicPage.css';

const DECRYPT_FAILED = 'Could not decrypt this share. Check the passphrase and try again.';
// A wrong passphrase fails the sealed box's authentication; the reader needs the plain advice.
const AUTHENTICATION_FAILED = 'The sealed data could not be opened';

function messageOr(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

function localDateTime(value: string | null | undefined, none: string): string {
  if (!value) return none;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? value : date.toLocaleString();
}

interface OpenedShare {
  payload: SharePayload;
  shareKey: CryptoKey;
}

/** A passphrase share for its recipient: open it in the page, look, download, or import as a vault of one's own. */
export function SharedVaultPage() {
  const { shareId = '' } = useParams();
  const navigate = useNavigate();
  const accessToken = useAuthStore((s) => s.accessToken);
  const sessionKeys = useAuthStore((s) => s.sessionKeys);
  const username = useAuthStore((s) => s.username);
  const local = useModeStore((s) => s.mode) === 'local';

  const [share, setShare] = useState<PublicShare | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [passphrase, setPassphrase] = useState('');
  const [decrypting, setDecrypting] = useState(false);
  const [opened, setOpened] = useState<OpenedShare | null>(null);
  const [downloadingId, setDownloadingId] = useState<string | null>(null);
  const [importing, setImporting] = useState(false);
  const [unlockOpen, setUnlockOpen] = useState(false);
  const shownId = useRef(shareId);
  shownId.current = shareId;

  useEffect(() => {
    setShare(null);
    setOpened(null);
    setError('');
    if (!shareId) {
      setLoading(false);
      setError('Missing share id');
      return;
    }
    setLoading(true);
    vaultApi
      .getPublicShare(shareId)
      .then((document) => {
        if (shownId.current === shareId) setShare(document);
      })
      .catch((failure) => {
        if (shownId.current === shareId) setError(messageOr(failure, 'Failed to load shared vault'));
      })
      .finally(() => {
        if (shownId.current === shareId) setLoading(false);
      });
  }, [shareId]);

  const decrypt = async () => {
    if (!share || passphrase.trim() === '') {
      setError('Enter the share passphrase to decrypt this vault.');
      return;
    }
    setDecrypting(true);
    setError('');
    try {
      const sealed = await vaultApi.downloadUrl(share.download_url);
      const { payload, shareKey } = await decryptSharePayload(sealed, passphrase, share.encryption_meta);
      setOpened({ payload: readSharePayload(payload), shareKey });
    } catch (failure) {
      setOpened(null);
      const message = messageOr(failure, DECRYPT_FAILED);
      setError(message.startsWith(AUTHENTICATION_FAILED) ? DECRYPT_FAILED : message);
    } finally {
      setDecrypting(false);
    }
  };

  const downloadJson = () => {
    if (!opened) return;
    const { title, tree, exported_at, source_vault_id } = opened.payload;
    const text = stringifyJson({ title, tree, exported_at, source_vault_id }, 2)!;
    const base = title || share?.name || 'shared-vault';
    void saveExportFile(new Blob([text], { type: 'application/json' }), `${base}.json`);
  };

  const downloadFile = async (fileId: string) => {
    if (!opened) return;
    setDownloadingId(fileId);
    setError('');
    try {
      const answer = await vaultApi.getPublicShareAttachmentDownload(shareId, fileId);
      const plain = await decryptShareFile(await vaultApi.downloadUrl(answer.download_url), opened.shareKey);
      const type = answer.content_type || OCTET_STREAM;
      await saveExportFile(new Blob([plain.slice()], { type }), answer.name);
    } catch (failure) {
      setError(messageOr(failure, 'Failed to download shared attachment'));
    } finally {
      setDownloadingId(null);
    }
  };

  const importShare = async () => {
    if (!share || !opened || !sessionKeys) return;
    setImporting(true);
    setError('');
    try {
      const id = await importSharedVault({
        shareId,
        share,
        payload: opened.payload,
        shareKey: opened.shareKey,
        keys: sessionKeys,
        store: getStorageBackend(local ? 'local' : 'server'),
        copyFiles: !local,
      });
      navigate(`/vaults/${encodeURIComponent(id)}`);
    } catch (failure) {
      setError(messageOr(failure, 'Failed to import shared vault'));
    } finally {
      setImporting(false);
    }
  };

  const next = encodeURIComponent(`/shared/${shareId}`);
  const files = share?.attachments ?? [];
  const errorBox = error && <p className="rounded-lg border border-red-800 bg-red-900/30 px-3 py-2 text-sm text-red-400">{error}</p>;

  return (
    <div className="shared-vault-page min-h-screen text-slate-200">
      <main className="mx-auto flex max-w-[72rem] flex-col gap-6 px-4 py-8">
        <header className="flex flex-wrap items-end justify-between gap-4">
          <div className="max-w-2xl">
            <p className="shared-vault-page__accent text-xs font-semibold uppercase tracking-wider">Shared vault</p>
            <h1 className="mt-1 text-2xl font-semibold text-white">Open encrypted vault export</h1>
            <p className="mt-2 text-sm text-slate-400">
              This link contains an encrypted export snapshot. Decryption happens in your browser with the share passphrase. Live
              encrypted multi-user editing and active editor presence are not part of this share flow.
            </p>
          </div>
          <div className="shared-vault-page__panel rounded-lg border border-slate-700 px-3 py-2 text-sm text-slate-300">
            Created {share ? localDateTime(share.created_at, '...') : '...'}
          </div>
        </header>

        {loading && <p className="text-slate-400">Loading encrypted share metadata…</p>}
        {!loading && !share && errorBox}
        {share && (
          <div className="grid gap-6 md:grid-cols-2">
            <section className="flex flex-col gap-4 shared-vault-page__panel rounded-xl border border-slate-800 p-5">
              <h2 className="font-semibold text-white">Share details</h2>
              <p className="break-words text-sm text-slate-300">{share.name}</p>
              <dl className="grid grid-cols-2 gap-2 text-sm">
                <DetailTile label="Scope" value={share.scope} />
                <DetailTile label="Attachments" value={String(files.length)} />
                <DetailTile label="Encrypted size" value={formatPublicSize(share.size_bytes)} />
                <DetailTile label="Expires" value={localDateTime(share.expires_at, 'No expiry')} />
              </dl>
              <label className="flex flex-col gap-1 text-sm">
                <span>Share passphrase</span>
                <PasswordInput
                  value={passphrase}
                  autoComplete="off"
                  placeholder={share.passphrase_hint ? `Hint: ${share.passphrase_hint}` : 'Enter the share passphrase'}
                  onChange={(event) => setPassphrase(event.target.value)}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter' && passphrase.trim() !== '' && !decrypting) void decrypt();
                  }}
                />
              </label>
              <button
                type="button"
                className="rounded-lg bg-accent px-4 py-2 font-medium text-white disabled:opacity-50"
                disabled={decrypting || passphrase.trim() === ''}
                onClick={() => void decrypt()}
              >
                {decrypting ? 'Decrypting share…' : 'Decrypt shared vault'}
              </button>
              {errorBox}
              {opened && (
                <div className="flex flex-col gap-3 border-t border-slate-800 pt-4">
                  <button type="button" className="rounded-lg border border-slate-600 px-4 py-2 text-sm" onClick={downloadJson}>
                    Download decrypted JSON
                  </button>
                  {!accessToken && (
                    <p className="text-sm text-slate-400">
                      Sign in to import this shared vault into your encrypted cloud workspace.{' '}
                      <Link className="shared-vault-page__accent underline" to={`/login?next=${next}`}>
                        Log in
                      </Link>{' '}
                      <Link className="shared-vault-page__accent underline" to={`/register?next=${next}`}>
                        Create account
                      </Link>
                    </p>
                  )}
                  {accessToken && !sessionKeys && username && (
                    <div className="flex flex-col gap-2 text-sm text-slate-400">
                      <p>Unlock your session keys before importing this shared vault.</p>
                      <button type="button" className="self-start rounded-lg border border-slate-600 px-3 py-1.5" onClick={() => setUnlockOpen(true)}>
                        Unlock session keys
                      </button>
                    </div>
                  )}
                  <button
                    type="button"
                    className="rounded-lg bg-accent px-4 py-2 font-medium text-white disabled:opacity-50"
                    disabled={!sessionKeys || importing}
                    onClick={() => void importShare()}
                  >
                    {importing ? 'Importing into your vaults…' : local ? 'Import as local vault' : 'Import into my encrypted vaults'}
                  </button>
                </div>
              )}
            </section>

            <div className="flex min-w-0 flex-col gap-6">
              <section className="flex flex-col gap-3 shared-vault-page__panel rounded-xl border border-slate-800 p-5">
                <h2 className="font-semibold text-white">Decrypted preview</h2>
                {!opened ? (
                  <p className="text-sm text-slate-400">Decrypt the share to preview the vault title, outline, and any included attachments.</p>
                ) : (
                  <>
                    <p className="break-words font-medium text-white">{opened.payload.title}</p>
                    <p className="text-sm text-slate-400">
                      {`Exported ${localDateTime(opened.payload.exported_at, '')} · ${nodeCountText(countNodes(opened.payload.tree.root))}`}
                    </p>
                    <div className="overflow-hidden rounded-lg border border-slate-800" style={{ height: '65vh' }}>
                      <PublicMindMapViewer tree={opened.payload.tree} />
                    </div>
                  </>
                )}
              </section>
              <section className="flex flex-col gap-3 shared-vault-page__panel rounded-xl border border-slate-800 p-5">
                <h2 className="font-semibold text-white">Shared attachments</h2>
                {files.length === 0 ? (
                  <p className="text-sm text-slate-400">This share does not include attachments.</p>
                ) : !opened ? (
                  <p className="text-sm text-slate-400">Decrypt the share first to download any included attachments.</p>
                ) : (
                  <ul className="flex flex-col gap-2">
                    {files.map((file) => (
                      <li key={file.id} className="flex items-center justify-between gap-3 text-sm">
                        <div className="min-w-0">
                          <p className="truncate text-slate-200">{file.name}</p>
                          <p className="truncate text-xs text-slate-500">{`${formatPublicSize(sealedBoxContentLength(file.size_bytes))} · ${file.content_type}`}</p>
                        </div>
                        <button
                          type="button"
                          className="shrink-0 rounded-lg border border-slate-600 px-3 py-1.5 disabled:opacity-50"
                          disabled={downloadingId === file.id}
                          onClick={() => void downloadFile(file.id)}
                        >
                          {downloadingId === file.id ? 'Decrypting…' : 'Download decrypted'}
                        </button>
                      </li>
                    ))}
                  </ul>
                )}
              </section>
            </div>
          </div>
        )}
      </main>
      {unlockOpen && !sessionKeys && <UnlockVaultModal onUnlocked={() => setUnlockOpen(false)} />}
    </div>
  );
}

function nodeCountText(count: number): string {
  return `${count} ${count === 1 ? 'node' : 'nodes'}`;
}

function DetailTile({ label, value }: { label: string; value: string }) {
  return (
    <div className="shared-vault-page__tile rounded-lg border border-slate-800 px-3 py-2">
      <dt className="text-xs text-slate-500">{label}</dt>
      <dd className="break-words text-slate-200">{value}</dd>
    </div>
  );
}
