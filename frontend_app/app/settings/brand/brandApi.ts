import { apiClient } from '../../api/client';

/** The account's brand as the service keeps it. */
export interface AccountBrand {
  tagline?: string | null;
  has_logo: boolean;
}

export type LogoContentType = 'image/png' | 'image/jpeg';

/** Brand operations: the logo and tagline shown in the corner of published maps. */
export const brandApi = {
  getBrand: () => apiClient.get<AccountBrand>('/auth/brand'),
  setTagline: (tagline: string) => apiClient.patch('/auth/brand', { tagline }),
  uploadLogo: (bytes: Uint8Array, contentType: LogoContentType) =>
    apiClient.postBytes('/auth/brand/logo', new Blob([bytes as BlobPart], { type: contentType }), contentType),
  deleteLogo: () => apiClient.delete('/auth/brand/logo'),
  /** A local object address for the stored logo; the caller releases it. */
  getBrandLogoObjectUrl: async () => {
    const bytes = await apiClient.getBytes('/auth/brand/logo');
    return URL.createObjectURL(new Blob([bytes as BlobPart]));
  },
};
