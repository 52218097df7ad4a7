// A vault's sealed files, for every page that shows or adds them (map editor, evidence boards,
// secure panel). Every file is sealed in the page with a fresh file key before it leaves
// (`sealAndUploadFile`) and opened only when the service vouches that it is sealed
// (`fetchVaultFile`); node files carry a generated preview that travels with them
// (`uploadNodeFiles`, `NodeFileServices`). `visibleFiles`, `nodeAttachmentsFromFiles` and
// `mergeServerAttachments` turn the service's list into what the nodes show.
export { sealAndUploadFile, OCTET_STREAM, type FileTransferApi, type SealedUploadRequest, type UploadPhase } from './sealedUpload';
export { fetchVaultFile, type FileDownloadApi, type OpenedVaultFile } from './openVaultFile';
export {
  EMPTY_FILE_MESSAGE,
  prepareLocalNodeFiles,
  requireNonEmpty,
  uploadNodeFiles,
  type GeneratedPreview,
  type NodeFileUploadRequest,
  type PreviewMaker,
  type UploadProgress,
} from './nodeFileUpload';
export {
  FILE_ROLE,
  fileRole,
  mergeNodeAttachments,
  mergeServerAttachments,
  nodeAttachmentsFromFiles,
  visibleFiles,
} from './vaultFileList';
export {
  isMissingFileError,
  LOCAL_PAYLOAD_MISSING,
  NodeFileServices,
  type NodeFileContent,
  type NodeFileService,
  type NodeFileServicesOptions,
} from './nodeFileServices';
