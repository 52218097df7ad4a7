/** A service answer outside 200–299: its status, the service's `error` text and optional `code`. */
export class ApiError extends Error {
  readonly status: number;
  declare readonly code?: string;

  constructor(status: number, message: string, code?: string) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
    if (code !== undefined) this.code = code;
  }
}
